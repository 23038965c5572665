// SPDX-License-Identifier: MIT
#pragma once
// The line field editor: one text field edited in place on the screen, ending on a key the field
// does not handle itself. Arguments follow the classic kit routine: in/out where the caller's
// value matters.
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

class Context;

// What a field takes and how it shows.
struct FieldStyle {
  bool numeric = false;                // digits, signs, a point and an exponent only
  bool upper_case = false;             // letters go in as capitals
  std::uint8_t exit_attribute = 0x70;  // the text's attribute once the edit ends
  std::uint8_t edit_attribute = 0x70;  // and while it is edited
  std::string_view refused = {};       // typed characters the field refuses, each with a beep
};

// text: in, the field's text (its length is the width); out, what the field shows at the end,
// as many characters as the field has cells.
// length: out, cells up to the last non-blank character (0 when all blank).
// mode: in, 1 resume at the remembered cursor, 2 resume at `column` on the remembered row, else
// fresh; out, the exit code: the control code or the typed code on the last cell that ended the
// edit, or minus the scan code of an extended key the field does not handle. A resume redraws
// nothing and needs the text of the fresh start; passing each exit code back as the next mode
// resumes after Ctrl-A and Ctrl-B only.
// Rows and columns from 1. An empty text returns at once, leaving length and mode as they were.
void EditLine(Context& k, std::string& text, int& length, int& mode, const FieldStyle& style,
              int row, int column);

}  // namespace kit
