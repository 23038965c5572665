// SPDX-License-Identifier: MIT
// The pop-up menu of the sort: a framed list of items and a pointer moved by keys or the mouse.
#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {

void PhoneBook::PopupMenu(std::span<const std::string_view> items, std::string_view title,
                          int& choice, int top, int column) {
  const int w = static_cast<int>(items.front().size());
  const int n = static_cast<int>(items.size());
  Plain();
  Slot(kTitle);
  kit::Say(
      k_, top - 2,
      column + w / 2 - static_cast<int>(kit::RoundHalfEven(static_cast<double>(title.size()) / 2)),
      title);
  const std::string rule(static_cast<std::size_t>(w + 1), '\xCD');
  Slot(kFrame);
  kit::Say(k_, top - 1, column - 3, "\xC9\xCD\xCD" + rule + "\xCD\xCD\xBB");
  for (int i = 0; i < n; ++i) {
    Slot(kFrame);
    kit::Say(k_, top + i, column - 3, "\xBA");
    Plain();
    kit::PutText(k_, std::string(1, kit::glyph::kLightShade) + "  ");
    kit::PutText(k_, items[static_cast<std::size_t>(i)]);
    Slot(kFrame);
    kit::PutText(k_, "  \xBA");
  }
  kit::Say(k_, top + n, column - 3, "\xC8\xCD\xCD" + rule + "\xCD\xCD\xBC");

  const bool mouse = kit::MousePresent(k_);
  kit::MouseShow(k_);
  kit::MouseLimits(k_, 5, 25, 11, 25);
  int current = top;
  bool escaped = false;
  for (;;) {
    const std::string_view item = items[static_cast<std::size_t>(current - top)];
    Slot(kTitle);
    kit::Say(k_, current, column, std::string(1, kit::glyph::kPointerRight));
    Inverse();
    kit::PutText(k_, item);
    Slot(kTitle);
    kit::Say(k_, current, column + w + 1, std::string(1, kit::glyph::kPointerLeft));

    std::string key;
    kit::MousePixels click;
    while (key.empty()) {
      key = kit::PollKey(k_);
      if (mouse) {
        click = kit::MouseRaw(k_);
        if (key.empty() && click.buttons == 1) key.push_back('\r');  // a click is Enter
      }
    }
    const unsigned char code = static_cast<unsigned char>(key.back());

    Plain();
    kit::Say(k_, current, column - 1, "  ");
    kit::PutText(k_, item);
    kit::Say(k_, current, column + w + 1, "  ");
    if (mouse && click.buttons == 1) current = kit::CellAtPixel(click.x_px, click.y_px).row;
    if (code == pc::key::kEsc.ch || code == pc::key::kEnter.ch) {
      escaped = code == pc::key::kEsc.ch;
      break;
    }
    if (code == pc::scan::kUp) current = current == top ? top + n - 1 : current - 1;
    if (code == pc::scan::kDown) current = current == top + n - 1 ? top : current + 1;
  }
  choice = escaped ? 0 : current - top + 1;
  kit::MouseHide(k_);
  kit::MouseLimits(k_, 1, 1, 25, 80);
  kit::WaitForRelease(k_);
}

}  // namespace phone
