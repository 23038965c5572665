// SPDX-License-Identifier: MIT
// The CSV reader on arbitrary bytes: records or InputErrors with their lines, one after the
// other to the end, never a crash or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavotool/csv.h"
#include "tavotool/input_error.h"

std::vector<std::string> FuzzSeeds() {
  return {"a,b\r\n1,2\r\n\"x,\"\"y\"\"\",\"line\r\nbreak\"\r\n", "a,b\n1,2\n3\n", "a,b\r\n\"open"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* in = ::fmemopen(text.empty() ? nullptr : text.data(), text.size(), "rb");
  if (!in) return 0;
  tavotool::InputLines lines(in, "IN.CSV");
  tavotool::CsvReader reader(lines);
  tavotool::CsvRecord r;
  // Every fault is thrown past its record: the reader always goes on, and the lines only grow.
  for (std::size_t last = 0;;) {
    try {
      if (!reader.Next(r)) break;
      if (r.fields.empty() || r.line <= last) std::abort();
      last = r.line;
    } catch (const tavotool::InputError& e) {
      if (e.line == 0) std::abort();
    }
  }
  return 0;
}
