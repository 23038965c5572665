// SPDX-License-Identifier: MIT
// The phone book over an arbitrary DIALER.DAT (or PHONE.DAT to convert): start, move around,
// sort, search and leave. Whatever the bytes, the program must neither crash nor hang.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "phone/program.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  using phone_test::Record;
  const std::string two =
      Record("Zed", "", "", "", "", "555-0100") + Record("adam", "", "", "", "", "  555 0199");
  return {"\x00" + two, "\x01" + two.substr(0, 72) + two.substr(73, 72),
          "\x02" + std::string(73, '\0') + two, "\x03" + two.substr(0, 100)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  for (const char* name : {"DIALER.DAT", "PHONE.DAT", "PHONE.OLD", "temp.tmp"})
    std::filesystem::remove(name);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int scenario = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  const std::string_view file = input.empty() ? input : input.substr(1);
  tavo_test::WriteFile("CONFIG.IFO", "M\r\n1\r\nCOLOR\r\n0\r\n");
  tavo_test::WriteFile(scenario & 1 ? "PHONE.DAT" : "DIALER.DAT", file);

  host::Headless user;
  const auto settle = std::chrono::milliseconds(200);
  for (pc::KeyCode key : {pc::key::kPgUp, pc::key::kDown, pc::key::kPgDn, pc::key::kUp})
    user.Key(key).Wait(settle);
  if (scenario & 2) user.Type("S").Wait(settle).Key(pc::key::kEnter).Wait(settle);
  if (scenario & 4) user.Type("L").Wait(settle).Key(pc::key::kUp).Wait(settle);
  user.Key(pc::key::kEnter).Wait(settle).Key(pc::key::kEsc).Wait(settle);
  user.Key(pc::key::kEsc).Wait(settle).Key(pc::key::kEsc);
  pc::Machine machine(user);
  try {
    phone::Run(machine, TAVO_LAUNCH_TOKEN);
  } catch (const host::ScriptExhausted&) {
    // Still waiting on a screen the script did not leave: fine, it neither crashed nor spun.
  }
  return 0;
}
