// SPDX-License-Identifier: MIT
#include "kit/editfield/editfield.h"

#include "kit/context/context.h"
#include "kit/editline/exit_codes.h"
#include "kit/editline/field_keys.h"
#include "kit/mouse/adapter.h"
#include "kit/mouse/mouse.h"

namespace kit {
namespace {

// A key, or a click that ends the edit (click_code 1000-1002, the cell from 1).
struct Input {
  pc::KeyCode key{};
  int click_code = 0;
  int row = 0;
  int column = 0;
};

// Exactly one button down: its exit code; none or a chord: 0.
int ClickCode(int buttons) {
  switch (buttons) {
    case 1:
      return exit_code::kLeftClick;
    case 2:
      return exit_code::kRightClick;
    case 4:
      return exit_code::kMiddleClick;
    default:
      return 0;
  }
}

// Shows the pointer and polls until a key is waiting or a click ends the edit; left clicks
// inside the field move the cursor, so dragging along the field drags the cursor with it.
Input WaitForInput(Context& k, FieldKeys& keys) {
  pc::KeyboardBios& keyboard = k.Machine().Keyboard();
  keys.ShowCursor();
  if (!MousePresent(k)) return {keyboard.Read()};
  MouseShow(k);
  for (;;) {
    if (keyboard.Peek()) {  // int 16h/01h: looks, leaves the key in the buffer
      MouseHide(k);
      return {keyboard.Read()};
    }
    const MousePixels mouse = MouseRaw(k);
    const int code = ClickCode(mouse.buttons);
    if (code == 0) continue;
    const auto [row, column, buttons] = CellOfPixels(k, mouse);
    if (code == exit_code::kLeftClick && keys.Contains(row, column)) {
      if (column == keys.CursorColumn()) continue;
      MouseHide(k);
      keys.PlaceCursor(column);
      keys.ShowCursor();
      MouseShow(k);
      continue;
    }
    MouseHide(k);
    return {{}, code, row, column};
  }
}

}  // namespace

FieldResult EditField(Context& k, std::string& text, const FieldOptions& options) {
  const FieldStyle& style = options.style;
  MouseHide(k);
  VideoMetrics(k);
  // Nothing of this field outlives the call: EditLine's remembered field stays as it was.
  RememberedField field;
  FieldKeys keys(k, field, text, style.numeric ? 1 : 0, style.upper_case ? 1 : 0,
                 style.edit_attribute, style.refused);
  FieldResult result{
      .cursor_column = options.cursor_column, .row = options.row, .column = options.column};
  if (!keys.FreshStart(options.row, options.column)) {
    MouseShow(k);
    return result;
  }
  keys.PlaceCursor(options.cursor_column);
  std::optional<int> code;
  while (!code) {
    const Input input = WaitForInput(k, keys);
    if (input.click_code != 0) {
      result.row = input.row;
      result.column = input.column;
      code = input.click_code;
    } else {
      code = keys.Handle(input.key);
    }
  }
  result.exit_code = *code;
  keys.Finish(text, result.length, style.exit_attribute);
  result.cursor_column = keys.CursorColumn();
  MouseShow(k);
  return result;
}

}  // namespace kit
