// SPDX-License-Identifier: MIT
// The modem settings reader over an arbitrary MODEM.DAT: whatever the bytes, it reads five
// items or reports the file, and neither crashes nor loops.
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "phone/modem/modem.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  return {"1\r\n1200\r\nATDT\r\n\r\nATZ\r\n", "4\r\n9600\r\n\"ATDT9W,\"\r\n,\r\nATZ",
          "  2 , 2400\nATDP\n\n", "\"unterminated\r\n\x1a"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  tavo_test::WriteFile("MODEM.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  host::Headless frontend;
  pc::Machine machine(frontend);
  kit::Context k(machine, "");
  phone::ModemSettings modem;
  try {
    phone::LoadModemSettings(k, modem);
  } catch (const kit::ServiceError&) {
    // A file short of five items is reported: the run would end with that report.
  }
  return 0;
}
