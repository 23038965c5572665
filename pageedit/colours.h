// SPDX-License-Identifier: MIT
#pragma once
// The page editor's colour slots of the standard scheme, named by what they paint.
namespace pageedit {

enum Slot : int {
  kTitleSlot = 3,        // "PLUS " and the page title
  kWarningSlot = 4,      // the printer-not-ready message
  kBoxSlot = 6,          // the title box, the hint boxes, the new-page dialog
  kKeySlot = 7,          // key letters, labels, pointers, password and delete frames
  kHeadingSlot = 8,      // the typed password shown back, the applications list's heading
  kChosenSlot = 9,       // the pointer left beside the chosen option
  kBackgroundSlot = 10,  // the background fill, the option menu's frame
  kKeyNameSlot = 11,     // "ESC", "F1", "ENTER", "Yes", "No"; the listing screen
  kShadowSlot = 12,      // shadows; the applications list's frame
  kStatusSlot = 13,      // the status bar's background; dialog frames
};

}  // namespace pageedit
