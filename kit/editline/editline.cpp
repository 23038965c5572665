// SPDX-License-Identifier: MIT
#include "kit/editline/editline.h"

#include "kit/context/context.h"
#include "kit/editline/field_keys.h"

namespace kit {

// Runs one edit from start to end: it sets up the field, fresh or resumed, feeds it keys until one
// yields an exit code, then takes the text back from the screen.
LineResult EditLine(Context& k, std::string& text, const LineOptions& options) {
  const FieldStyle& style = options.style;
  // The valid flag is needed too: a fresh start with an empty text clears it, and modes 1 and 2
  // then start afresh.
  const bool resume = (options.mode == 1 || options.mode == 2) && k.field.valid;
  FieldKeys keys(k, k.field, text, style.numeric ? 1 : 0, style.upper_case ? 1 : 0,
                 style.edit_attribute, style.refused);
  if (resume) {
    keys.Resume(options.mode == 2 ? options.column : k.field.cursor_column);
  } else if (!keys.FreshStart(options.row, options.column)) {
    return {.exit_code = options.mode};
  }
  std::optional<int> exit_code;
  while (!exit_code) {
    keys.ShowCursor();
    exit_code = keys.Handle(k.Machine().Keyboard().Read());  // int 16h/00h: waits, no polling
  }
  LineResult result{.exit_code = *exit_code};
  keys.Finish(text, result.length, style.exit_attribute);
  return result;
}

}  // namespace kit
