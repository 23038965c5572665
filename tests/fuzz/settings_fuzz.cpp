// SPDX-License-Identifier: MIT
// The settings file over arbitrary bytes: it parses or names the line that does not, and the
// machine options taken from it are valid or refused with a message; nothing else may happen.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/module/machine_settings.h"
#include "host/settings/settings.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  return {"[machine]\nadapter = ega-mono\nmouse = off\n",
          "[drives]\nC = /\nD = /srv/dos ; comment\n[printer]\nsink = file\nfile = LPT1.PRN\n",
          "[serial]\ncom1 = /dev/ttyACM0\nlockdir = /var/lock\n", "[machine\nadapter\n=\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;
  tavo_test::WriteFile("tavo.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const host::Settings settings = host::Settings::FromFile("tavo.ini");
    for (const char* section : {"machine", "drives", "printer", "serial"})
      for (const auto& [key, value] : settings.Section(section))
        (void)settings.Flag(section, key, false);
    (void)host::MachineOptionsFrom(settings);
  } catch (const std::runtime_error&) {
    // Refused with a message naming the line or the key: what the user is shown.
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
