// SPDX-License-Identifier: MIT
#pragma once
// The line field editor: one text field edited in place on the screen, ending on a key the field
// does not handle itself.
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

// Where a field stands, how its edit starts and how it takes and shows text. Rows and columns
// from 1.
struct LineOptions {
  int row = 1;
  int column = 1;  // the field's first cell; in mode 2 also where the cursor resumes
  // 1 resume at the remembered cursor, 2 resume at `column` on the remembered row, else fresh. A
  // resume redraws nothing and needs the text of the fresh start; passing each exit code back as
  // the next mode resumes after Ctrl-A and Ctrl-B only.
  int mode = 0;
  FieldStyle style = {};
};
struct LineResult {
  // The control code or the typed code on the last cell that ended the edit, or minus the scan
  // code of an extended key the field does not handle.
  int exit_code = 0;
  int length = 0;  // cells up to the last non-blank character (0 when all blank)
};

// text: in, the field's text (its length is the width); out, what the field shows at the end,
// as many characters as the field has cells. An empty text returns at once, with the mode given
// as its exit code and length 0.
LineResult EditLine(Context& k, std::string& text, const LineOptions& options);

}  // namespace kit
