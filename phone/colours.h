// SPDX-License-Identifier: MIT
#pragma once
// The phone book's colour slots of the standard scheme, named by what they paint; every one is
// on background 0 unless a screen says otherwise. Slots 1, 2, 5, 14 and 16 are unused here.
namespace phone {

enum Slot {
  kBright = 3,           // "PLUS " on the title line; the number being dialed
  kWarning = 4,          // waiting and warning messages; F1, F2 and P, L in the boxes and prompts
  kQuitLabel = 6,        // "  Quit:" in the search form
  kTitle = 7,            // titles, the delete box, the pointers, the keys of the print prompts
  kHeading = 8,          // column heads, F1 and F2 on the help line, message-line texts
  kPrinterPrompt = 9,    // "ENTER" in the printer prompt
  kBottomBox = 10,       // the bottom box and the printing prompt box
  kKey = 11,             // key letters and arrow names on row 3, "(TM)", the settings box
  kFrame = 12,           // boxes, the table frame, shading, a command shown as chosen
  kBase = 13,            // the browse loop's base colour, the help line, Yes/No and ENTER
  kCriterionBlock = 15,  // the blinking input block of a search criterion
};

}  // namespace phone
