// SPDX-License-Identifier: MIT
// The pop-up menu of the sort: a framed list of items and a pointer moved by keys or the mouse.
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/draw/pointer_menu.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {

// Draws a framed menu with its title, lets kit::PointerMenu run the choice and gives back the
// item's number from 1, or 0 when the user escaped. The list must not be empty, and the first
// item's length sets the width for all.
int PhoneBook::PopupMenu(std::span<const std::string_view> items, std::string_view title, int top,
                         int column) {
  using namespace kit::glyph;
  const int w = static_cast<int>(items.front().size());
  const int n = static_cast<int>(items.size());
  Plain();
  Slot(kTitle);
  kit::Say(
      k_, top - 2,
      column + w / 2 - static_cast<int>(kit::RoundHalfEven(static_cast<double>(title.size()) / 2)),
      title);
  // Between the sides lie the shade, two blanks, the item and two blanks: w + 5 cells.
  const std::string rule = kit::Repeat(kDoubleHorizontal, w + 5);
  Slot(kFrame);
  kit::Say(k_, top - 1, column - 3, kDoubleTopLeft + rule + kDoubleTopRight);
  const std::string side(1, kDoubleVertical);
  for (int i = 0; i < n; ++i)
    kit::SayRuns(k_, top + i, column - 3,
                 {{side, scheme_[kFrame]},
                  {std::string(1, kLightShade) + "  "},
                  {items[static_cast<std::size_t>(i)]},
                  {"  " + side, scheme_[kFrame]}});
  kit::Say(k_, top + n, column - 3, kDoubleBottomLeft + rule + kDoubleBottomRight);

  kit::MouseShow(k_);
  kit::MouseLimits(k_, 5, 25, 11, 25);
  const kit::PointerMenuAnswer answer = kit::PointerMenu(
      k_, items, {.first_row = top, .column = column, .pointer = {scheme_[kTitle]}});
  kit::MouseHide(k_);
  // Gives the pointer the whole screen back after the menu's narrow limits.
  kit::MouseLimits(k_, 1, 1, 25, 80);
  kit::WaitForRelease(k_);
  // With top 10, an answer on row 12 is item 3.
  return answer.escaped ? 0 : answer.row - top + 1;
}

}  // namespace phone
