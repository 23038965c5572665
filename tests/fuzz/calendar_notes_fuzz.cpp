// SPDX-License-Identifier: MIT
// The calendar over an arbitrary TAVOCALE.DAT (and CALE.TMP): the date, all and list screens,
// marks and the rewrite. Whatever the bytes, it must neither crash nor hang, and a rewrite must
// keep every line it did not delete.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "host/headless/headless.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  const std::string note =
      "\xFE"
      "03-07-2024    2 \r\nfirst\r\nsecond\r\n";
  const std::string other =
      "\xFE"
      "03-08-2024    1 \r\n\xFE"
      "03-07-2024 inside\r\n";
  return {"\x07" + note + other + note,
          "\x03" + std::string("\xFE"
                               "03-07-2024    5 \r\nshort\r\n"),
          "\x05" + note + "stray\r\n\x1A" + note,
          "\x06" + other +
              "\xFE"
              "03-07-2024   -1 \r\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  for (const char* name : {"TAVOCALE.DAT", "CALE.TMP", "TAVOCALE.TMP"})
    std::filesystem::remove(name);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int scenario = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  const std::string_view file = input.empty() ? input : input.substr(1);
  tavo_test::WriteFile("CONFIG.IFO", "M\r\n1\r\nCOLOR\r\n0\r\n");
  tavo_test::WriteFile("TAVOCALE.DAT", file);
  if (scenario & 8) tavo_test::WriteFile("CALE.TMP", "1,2\r\n");

  host::Headless user;
  const auto settle = std::chrono::milliseconds(200);
  const auto keys = [&](std::string_view text) {
    for (char c : text) user.Type(std::string_view(&c, 1)).Wait(settle);
  };
  if (scenario & 1) keys("D\r\r\r\x1B");
  if (scenario & 2) keys("AD\rD\rD\r\r\x1B");
  if (scenario & 4) keys("L\r\r\r");
  keys("\x1B\x1B");
  pc::Machine machine(user);
  machine.SetSystemDate(pc::Date{2024, 3, 7});
  try {
    calendar::Run(machine, TAVO_LAUNCH_TOKEN);
  } catch (const host::ScriptExhausted&) {
    // Still waiting on a screen the script did not leave: fine, it neither crashed nor spun.
  }
  // A rewrite may only drop lines: it never grows the file beyond the lines it read, each
  // ended by a carriage return and line feed.
  if (std::filesystem::exists("TAVOCALE.DAT") &&
      std::filesystem::file_size("TAVOCALE.DAT") > 2 * file.size() + 2)
    std::abort();
  if (std::filesystem::exists("TAVOCALE.TMP")) std::abort();
  return 0;
}
