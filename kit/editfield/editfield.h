// SPDX-License-Identifier: MIT
#pragma once
// The mouse-aware field editor: EditLine's keys, plus clicks. A left click inside the field
// moves the cursor there; any other click ends the edit with 1000, 1001 or 1002 and the clicked
// row and column in `row` and `column`.
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/editline/editline.h"

namespace kit {

class Context;

// Arguments as EditLine's, without resume modes: exit_code is only written. row and column are
// overwritten by a click that ends the edit, so callers set them before every call.
// cursor_column: in, where the cursor starts (moved onto the field); out, where it ended.
// The pointer is hidden while the editor draws and left shown at the end.
void EditField(Context& k, std::string& text, int& length, int& exit_code, const FieldStyle& style,
               int& row, int& column, int& cursor_column);

}  // namespace kit
