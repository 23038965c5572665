// SPDX-License-Identifier: MIT
#include "kit/editline/editline.h"

#include "kit/context/context.h"
#include "kit/editline/field_keys.h"

namespace kit {

void EditLine(Context& k, std::string& text, int& length, int& mode, const FieldStyle& style,
              int row, int column) {
  const bool resume = (mode == 1 || mode == 2) && k.field.valid;
  FieldKeys keys(k, k.field, text, style.numeric ? 1 : 0, style.upper_case ? 1 : 0,
                 style.edit_attribute, style.refused);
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
  keys.Finish(text, length, style.exit_attribute);
}

}  // namespace kit
