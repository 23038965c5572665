// SPDX-License-Identifier: MIT
#pragma once
// A key as the keyboard BIOS hands it over: the character code (0 for an extended key) and the
// scan code.
#include <cstdint>

namespace pc {

struct KeyCode {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Scan codes of the keys the programs name.
namespace scan {
constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C;
constexpr std::uint8_t kAltR = 0x13, kAltC = 0x2E;
constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                       kF8 = 66, kF9 = 67, kF10 = 68;
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr std::uint8_t kShiftTab = 0x0F;
constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                       kCtrlHome = 119, kCtrlPgUp = 132;
}  // namespace scan

constexpr KeyCode Extended(std::uint8_t scan_code) {
  return {0, scan_code};
}

}  // namespace pc

namespace pc::key {
constexpr KeyCode kEnter{13, scan::kEnter}, kEsc{27, scan::kEsc}, kTab{9, scan::kTab},
    kBackspace{8, scan::kBackspace};
constexpr KeyCode kShiftTab = Extended(scan::kShiftTab), kAltC = Extended(scan::kAltC),
                  kAltR = Extended(scan::kAltR);
constexpr KeyCode kUp = Extended(scan::kUp), kDown = Extended(scan::kDown),
                  kLeft = Extended(scan::kLeft), kRight = Extended(scan::kRight),
                  kHome = Extended(scan::kHome), kEnd = Extended(scan::kEnd),
                  kPgUp = Extended(scan::kPgUp), kPgDn = Extended(scan::kPgDn),
                  kIns = Extended(scan::kIns), kDel = Extended(scan::kDel);
constexpr KeyCode F(int n) {
  return Extended(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}
// A key that types one character, with no scan code: how the programs and the scripts name it.
constexpr KeyCode Letter(char c) {
  return {static_cast<std::uint8_t>(c), 0};
}
// Ctrl with a letter gives its control code (Ctrl-A is 1).
constexpr KeyCode Ctrl(char letter) {
  return {static_cast<std::uint8_t>((letter | 0x20) - 'a' + 1), 0};
}
}  // namespace pc::key
