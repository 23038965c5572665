// SPDX-License-Identifier: MIT
#pragma once
// The register's colour slots, in the order of its own scheme (CheckbookScheme), and the fixed
// colours its screens use beside them.
#include "kit/draw/draw.h"

namespace checkbook {

enum Slot : int {
  kFrame = 1,   // the main frame
  kLabel,       // column heads and labels; the pop-up menus' background
  kKey,         // key names, the free memory count
  kTitle,       // the account title
  kPrompt,      // prompts, "PLUS "
  kBankLabel,   // the bank balance's label while balancing
  kTrademark,   // "(tm) "
  kFiller,      // the shading below the last record
  kMenuLetter,  // the letters of the pop-up menus
};

// The category editor's blinking cursor mark.
inline constexpr kit::TextColour kBlinkingPlain{kit::kPlainText.foreground + kit::kBlink, 0};

}  // namespace checkbook
