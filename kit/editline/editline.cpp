// SPDX-License-Identifier: MIT
#include "kit/editline/editline.h"

#include "kit/context/context.h"
#include "kit/editline/field_keys.h"

namespace kit {

void EditLine(Context& k, std::string& text, int& length, int& mode, int numeric, int upper_case,
              std::uint8_t exit_attribute, std::uint8_t edit_attribute, int row, int column) {
  const bool resume = (mode == 1 || mode == 2) && k.field.valid;
  FieldKeys keys(k, k.field, text, numeric, upper_case, edit_attribute);
  if (resume) {
    keys.Resume(mode == 2 ? column : k.field.cursor_column);
  } else if (!keys.FreshStart(row, column)) {
    return;
  }
  std::optional<int> exit_code;
  while (!exit_code) {
    keys.ShowCursor();
    exit_code = keys.Handle(k.Machine().Keyboard().Read());  // int 16h/00h: waits, no polling
  }
  mode = *exit_code;
  keys.Finish(text, length, exit_attribute);
}

}  // namespace kit
