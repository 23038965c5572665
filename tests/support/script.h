// SPDX-License-Identifier: MIT
#pragma once
// Whole-program tests: the menu shell's colour setting, a machine with or without a mouse, and
// scripted typing, keys one at a time, each after the program settled from the one before (a
// command drops whatever was typed ahead).
#include <chrono>
#include <initializer_list>
#include <string_view>
#include <variant>
#include <vector>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "tests/support/temp_dir.h"

namespace tavo_test {

inline constexpr std::chrono::milliseconds kSettle{200};

// The menu shell's CONFIG.IFO in the current directory, in colour or monochrome.
inline void WriteConfig(bool mono) {
  WriteFile("CONFIG.IFO", std::string("MENU\r\n1\r\n") + (mono ? "B&W" : "COLOR") + "\r\n0\r\n");
}

inline pc::MachineOptions WithMouse(bool mouse) {
  pc::MachineOptions o;
  o.mouse_driver = mouse;
  return o;
}

// Keys, and characters typed one at a time (as Text types them), in one script.
inline std::vector<pc::KeyCode> Script(
    std::initializer_list<std::variant<pc::KeyCode, const char*>> parts) {
  std::vector<pc::KeyCode> keys;
  for (const auto& part : parts) {
    if (const auto* key = std::get_if<pc::KeyCode>(&part)) {
      keys.push_back(*key);
      continue;
    }
    for (const char* c = std::get<const char*>(part); *c != '\0'; ++c)
      keys.push_back({static_cast<std::uint8_t>(*c), 0});
  }
  return keys;
}

inline void SettledKeys(host::Headless& f, const std::vector<pc::KeyCode>& keys) {
  for (pc::KeyCode k : keys) f.Key(k).Wait(kSettle);
}
inline void SettledText(host::Headless& f, std::string_view text) {
  for (char c : text) f.Type(std::string_view(&c, 1)).Wait(kSettle);
}

}  // namespace tavo_test
