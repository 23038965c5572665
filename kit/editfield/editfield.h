// SPDX-License-Identifier: MIT
#pragma once
// The mouse-aware field editor: EditLine's keys, plus clicks. A left click inside the field
// moves the cursor there; any other click ends the edit with 1000, 1001 or 1002 and hands back
// the clicked cell.
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/editline/editline.h"

namespace kit {

class Context;

// As EditLine's, without resume modes, and with where the cursor starts. Rows and columns from 1.
struct FieldOptions {
  int row = 1;
  int column = 1;         // the field's first cell
  int cursor_column = 1;  // moved onto the field's first or last cell when outside it
  FieldStyle style = {};
};
struct FieldResult {
  int exit_code = 0;  // as EditLine's, or 1000, 1001, 1002 for a click that ended the edit
  int length = 0;
  int cursor_column = 0;  // where the cursor ended
  // The cell of a click that ended the edit; the field's first cell otherwise.
  int row = 0;
  int column = 0;
};

// text as EditLine's; an empty text returns at once with exit code 0, length 0 and the cursor
// column given. The pointer is hidden while the editor draws and left shown at the end.
FieldResult EditField(Context& k, std::string& text, const FieldOptions& options);

}  // namespace kit
