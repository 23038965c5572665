// SPDX-License-Identifier: MIT
// The page editor over an arbitrary page file (and a tree file): load it, list it, sort it, look
// at an entry and leave. Whatever the bytes, the program must neither crash nor hang, and a page
// it could not read must stay as it was.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "pageedit/program.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  const std::string entry = "\"Word\",\"D:\",\"WP\",\"\xFEWP\",\"Y\",26,\"abcabc\"\r\n";
  return {"\x00\"Office\"\r\n" + entry + entry, "\x01\"Office\"\r\n" + entry + "\"Cut\",\"C:\"",
          "\x02\"T\"\r\n\"\",\"\",\"\",\"\",\"\",x,\"\"\r\n\r\n\x1A",
          "\x03\"" + std::string(40, 'T') + "\"\r\n" + entry};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  for (const char* name : {"MENU1.DAT", "MENU1.PAS", "CDIRTREE.001"}) std::filesystem::remove(name);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int scenario = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  const std::string_view file = input.empty() ? input : input.substr(1);
  tavo_test::WriteFile("CONFIG.IFO", "M\r\n1\r\nCOLOR\r\n0\r\n");
  tavo_test::WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  tavo_test::WriteFile("MENU1.DAT", file);
  tavo_test::WriteFile("CDIRTREE.001", file);

  host::Headless user;
  const auto settle = std::chrono::milliseconds(100);
  const auto keys = [&](std::initializer_list<pc::KeyCode> list) {
    for (pc::KeyCode k : list) user.Key(k).Wait(settle);
  };
  using namespace pc::key;
  keys({kDown, kDown, kEnter});  // the listing
  if (scenario & 1) user.Type("S").Wait(settle).Type("x").Wait(settle).Type("N").Wait(settle);
  keys({kEnter, kUp, kUp, kEnter});  // back to option 1
  keys({kDown, kEnter});             // entry 2, perhaps behind a password
  if (scenario & 2) keys({kTab, kTab, F(2), kDown, kEnter});
  keys({kEsc, kEsc, kEsc, kEsc});
  pc::Machine machine(user);
  try {
    const kit::RunResult r = pageedit::Run(machine, TAVO_LAUNCH_TOKEN);
    if (r.exit_code != 0 && tavo_test::ReadFile("MENU1.DAT") != file) std::abort();
  } catch (const host::ScriptExhausted&) {
    // Still waiting on a screen the script did not leave: fine, it neither crashed nor spun.
  }
  return 0;
}
