// SPDX-License-Identifier: MIT
// The editor's base screen, the option menu box and the small drawing helpers every screen uses.
#include "kit/console/screen.h"

#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/draw/pointer_menu.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

using namespace kit::glyph;
constexpr int kStatusRow = 25, kRuleRow = 24;
constexpr int kNoItem = -1;

// Halves go to the even neighbour, as the menu's centring does.
int Centred(int column, std::size_t width, std::size_t length) {
  // With column 30, width 21 and length 10 the sum is 35.5 and gives 36; from column 31 it is 36.5
  // and gives 36 as well.
  return static_cast<int>(kit::RoundHalfEven(column + static_cast<double>(width) / 2 -
                                             static_cast<double>(length) / 2));
}

}  // namespace

void PageEditor::ClearStatusBar() {
  Colour(kit::kBlack, scheme_[kStatusSlot]);
  kit::Say(k_, kStatusRow, 1, std::string(80, ' '));
}

void PageEditor::StatusBar(int column, std::string_view text) {
  ClearStatusBar();
  kit::Say(k_, kStatusRow, column, text);
}

void PageEditor::DialogBox(int top, int column, int width, int colour) {
  Colour(colour);
  kit::DrawBox(k_, top, column + 1, top + 2, column + width + 2, kit::BoxLines::kDouble);
  for (int row = top; row <= top + 2; ++row) {
    kit::Say(k_, row, column, " ");
    kit::Say(k_, row, column + width + 3, " ");
  }
}

void PageEditor::Shadow(int top, int left, int bottom, int right, int attribute) {
  kit::PaintRegion(k_, top, left, bottom, right, static_cast<std::uint8_t>(attribute));
}

std::string PageEditor::WaitUpperKey(std::initializer_list<HotSpot> spots) {
  const std::vector<HotSpot> table(spots);
  return kit::UpperAscii(kit::KeyText(kit::WaitKeyOrHotSpot(
      k_, [&](int row, int column) { return kit::CommandAt(table, row, column); })));
}

void PageEditor::DrawFrame() {
  kit::SetTextWindow(k_, 1, 25);
  Slot(kBackgroundSlot);
  for (int row = 1; row <= 23; ++row) kit::Say(k_, row, 1, kit::Repeat(kLightShade, 80));
  Shadow(3, 5, 5, 78, scheme_[kShadowSlot]);
  DialogBox(2, 3, 70, scheme_[kBoxSlot]);
  kit::PutProductLine(k_, 3, 12, {{}, {scheme_[kTitleSlot]}, {scheme_[kKeyNameSlot]}});
  kit::PutRuns(k_, {{"    Editing "}, {page_title_, scheme_[kTitleSlot]}, {" Page."}});
  Slot(kKeySlot);
  kit::Say(k_, kRuleRow, 1, kit::Repeat('-', 80));
  ClearStatusBar();
}

PageEditor::MenuChoice PageEditor::MenuBox(const std::vector<std::string_view>& items,
                                           std::string_view title, int first_row, int column) {
  const int r = first_row, c = column, n = static_cast<int>(items.size());
  const std::size_t w = items.front().size();
  const int wide = static_cast<int>(w);
  kit::MouseHide(k_);
  Shadow(r - 2, c - 1, r + n + 3, c + wide + 6, scheme_[kShadowSlot]);
  const int frame = scheme_[kBackgroundSlot];
  const std::string side = std::string(" ") + kDoubleVertical + "  ";
  const std::string side_right = std::string("  ") + kDoubleVertical + " ";
  const auto line = [&](int row, char left, char fill, char right) {
    Colour(frame);
    kit::Say(k_, row, c - 3,
             std::string(" ") + left + kit::Repeat(fill, 2) + kit::Repeat(fill, w) +
                 kit::Repeat(fill, 2) + right + " ");
  };
  const auto blank = [&](int row) {
    Colour(frame);
    kit::Say(k_, row, c - 3, side + kit::Repeat(' ', w) + side_right);
  };
  line(r - 3, kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight);
  blank(r - 2);
  line(r - 1, kDoubleTeeLeft, kHorizontal, kDoubleTeeRight);
  for (int i = 0; i < n; ++i)
    kit::SayRuns(k_, r + i, c - 3,
                 {{side, frame}, {items[static_cast<std::size_t>(i)]}, {side_right, frame}});
  line(r + n, kDoubleTeeLeft, kHorizontal, kDoubleTeeRight);
  blank(r + n + 1);
  line(r + n + 2, kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight);
  Slot(kKeySlot);
  kit::Say(k_, r - 2, Centred(c, w, title.size()), title);
  const int quit_row = r + n + 1;
  kit::DrawLabel(k_, quit_row, Centred(c, w, 10), "(ESC)  Quit", {7, 0, scheme_[kKeyNameSlot], 0});
  if (kit::MousePresent(k_)) kit::WaitForRelease(k_);

  const kit::PointerMenuAnswer answer = kit::PointerMenu(
      k_, items,
      {.first_row = r, .column = c, .pointer = {scheme_[kKeySlot]}, .hide_pointer_to_draw = true});
  const int h = answer.row;
  if (answer.escaped || h == quit_row) return {0, h};
  // Row r - 1 would give item 0, the quit answer: a click beside the items is no choice.
  return {h >= r && h < r + n ? h - r + 1 : kNoItem, h};
}

}  // namespace pageedit
