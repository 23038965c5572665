// SPDX-License-Identifier: MIT
// The CSV reader on arbitrary bytes: records of exactly the header's width or an InputError,
// never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavotool/csv.h"
#include "tavotool/input_error.h"

std::vector<std::string> FuzzSeeds() {
  return {"a,b\r\n1,2\r\n\"x,\"\"y\"\"\",\"line\r\nbreak\"\r\n", "a,b\n1,2\n3\n", "a,b\r\n\"open"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const tavotool::CsvRecord& r : tavotool::ReadCsv(text, {"a", "b"}, "IN.CSV"))
      if (r.fields.size() != 2) std::abort();
  } catch (const tavotool::InputError&) {
  }
  return 0;
}
