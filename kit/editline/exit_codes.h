// SPDX-License-Identifier: MIT
#pragma once
// The exit codes the field editors hand back: the code of the key that ended the edit, minus the
// scan code of an extended key, or a click code.
#include "pc/keys.h"

namespace kit::exit_code {

constexpr int Extended(std::uint8_t scan_code) {
  return -scan_code;
}

constexpr int kCtrlA = 1, kCtrlB = 2, kTab = 9, kEnter = 13, kEsc = 27;
constexpr int kUp = Extended(pc::scan::kUp), kDown = Extended(pc::scan::kDown),
              kLeft = Extended(pc::scan::kLeft), kRight = Extended(pc::scan::kRight),
              kPgUp = Extended(pc::scan::kPgUp), kPgDn = Extended(pc::scan::kPgDn),
              kShiftTab = Extended(pc::scan::kShiftTab);
constexpr int F(int n) {
  return Extended(static_cast<std::uint8_t>(pc::scan::kF1 + n - 1));
}
// EditField only: a click that ends the edit.
constexpr int kLeftClick = 1000, kRightClick = 1001, kMiddleClick = 1002;

}  // namespace kit::exit_code
