// SPDX-License-Identifier: MIT
// The pointer menu's loop: draw the pointer, wait for a key or a click, erase it, move it.
#include "kit/draw/pointer_menu.h"

#include <string>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"
#include "kit/mouse/mouse.h"
#include "pc/keys.h"

namespace kit {

PointerMenuAnswer PointerMenu(Context& k, std::span<const std::string_view> items,
                              const PointerMenuOptions& o) {
  const int top = o.first_row, count = static_cast<int>(items.size());
  const int width = static_cast<int>(items.front().size());
  const std::string_view right(&glyph::kPointerRight, 1), left(&glyph::kPointerLeft, 1);
  const auto pointer_shown = [&](bool shown) {
    if (!o.hide_pointer_to_draw) return;
    if (shown)
      MouseShow(k);
    else
      MouseHide(k);
  };
  int row = top;
  for (;;) {
    const std::string_view item = items[static_cast<std::size_t>(row - top)];
    SayRuns(k, row, o.column, {{right, o.pointer}, {item, o.chosen}, {left, o.pointer}});
    pointer_shown(true);
    std::string key;
    bool clicked = false;
    MousePixels mouse;
    while (key.empty()) {
      key = PollKey(k);
      if (!key.empty() || !MousePresent(k)) continue;
      mouse = MouseRaw(k);
      if (mouse.buttons & 1) {
        clicked = true;
        key.push_back(static_cast<char>(pc::key::kEnter.ch));  // a click is Enter
      }
    }
    // An extended key ends in its scan code.
    const unsigned char code = static_cast<unsigned char>(key.back());
    pointer_shown(false);
    SetColour(k, 7, 0);
    Say(k, row, o.column - 1, "  ");
    PutText(k, item);
    Say(k, row, o.column + width + 1, "  ");
    pointer_shown(true);
    if (clicked) row = CellAtPixel(mouse.x_px, mouse.y_px).row;
    pointer_shown(false);
    if (code == pc::key::kEsc.ch || code == pc::key::kEnter.ch)
      return {code == pc::key::kEsc.ch, row};
    if (code == pc::scan::kUp) row = row == top ? top + count - 1 : row - 1;
    if (code == pc::scan::kDown) row = row == top + count - 1 ? top : row + 1;
  }
}

}  // namespace kit
