// SPDX-License-Identifier: MIT
#pragma once
// The pointer menu: items in a column, the chosen one between ► and ◄ and inverted, moved by Up
// and Down (wrapping at both ends); Enter or a left click takes it, Esc leaves. The program draws
// the box around it; the menu draws and erases only the pointer.
#include <span>
#include <string_view>

#include "kit/draw/draw.h"

namespace kit {

struct PointerMenuOptions {
  int first_row = 1;  // the row of the first item
  int column = 1;     // the ► column; the items start one to the right
  TextColour pointer{};
  TextColour chosen{0, 7};
  // Hides the mouse pointer while the menu redraws and shows it while waiting, for a screen
  // whose pointer is drawn into the cells.
  bool hide_pointer_to_draw = false;
};

struct PointerMenuAnswer {
  bool escaped = false;
  int row = 0;  // the pointer's row, or the clicked row for a click
};

// `items` all have the width of the first.
PointerMenuAnswer PointerMenu(Context& k, std::span<const std::string_view> items,
                              const PointerMenuOptions& options);

}  // namespace kit
