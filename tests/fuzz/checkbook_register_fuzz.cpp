// SPDX-License-Identifier: MIT
// The checkbook register over an arbitrary register file and category list: start, move,
// balance, open the category editor and leave. Whatever the bytes (NaNs, partial records, short
// or empty category lines), the program must neither crash nor hang.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "checkbook/checkbook.h"
#include "host/headless/headless.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  std::string record = "Deposit 03-14-91Initial File Balance       Other   \xFB";
  record += std::string("\x00\x00\x20\x41\x00\x00\x20\x41", 8);  // 10.0, 10.0
  const std::string nan("\x00\x00\xC0\x7F", 4);
  return {"\x00" + record + record.substr(0, 30),
          "\x01" + record.substr(0, 52) + nan + nan +
              "\x1F"
              "Food\r\n\r\nx\r\n",
          "\x02" + record + record, "\x03"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  for (const char* name : {"BANK.DAT", "BANK.BAL", "BANK.CAT", "TEMP.TMP", "CATEGORY.IFO"})
    std::filesystem::remove(name);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int scenario = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  std::string_view file = input.empty() ? input : input.substr(1);
  // With bit 0 the bytes after a 0x1F are the category list.
  std::string_view categories = "Salary\r\n";
  if (const std::size_t split = file.find('\x1F'); scenario & 1 && split != file.npos) {
    categories = file.substr(split + 1);
    file = file.substr(0, split);
  }
  tavo_test::WriteFile("CONFIG.IFO", "M\r\n1\r\nCOLOR\r\n0\r\n");
  tavo_test::WriteFile("MONEY.FIL", "BANK.DAT\r\nFuzz\r\n");
  tavo_test::WriteFile("BANK.DAT", file);
  tavo_test::WriteFile("CATEGORY.IFO", categories);

  host::Headless user;
  const auto settle = std::chrono::milliseconds(200);
  for (pc::KeyCode key : {pc::key::kPgUp, pc::key::kUp, pc::key::kPgDn, pc::key::kUp})
    user.Key(key).Wait(settle);
  if (scenario & 2) {
    user.Type("A").Wait(settle).Key(pc::key::kDown).Wait(settle).Key(pc::key::kEsc).Wait(settle);
    user.Type("Y").Wait(settle);
  }
  user.Type("B").Wait(settle).Type("+").Wait(settle).Key(pc::key::kEsc);
  pc::Machine machine(user);
  try {
    checkbook::Run(machine, "");
  } catch (const host::ScriptExhausted&) {
    // Still waiting on a screen the script did not leave: fine, it neither crashed nor spun.
  }
  return 0;
}
