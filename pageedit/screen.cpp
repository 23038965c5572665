// SPDX-License-Identifier: MIT
// The editor's base screen, the option menu box and the small drawing helpers every screen uses.
#include "kit/console/screen.h"

#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/text.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

// Code page 437 frame characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC',
               kHorizontal = '\xCD', kVertical = '\xBA', kTeeLeft = '\xC7', kTeeRight = '\xB6',
               kThinHorizontal = '\xC4';
constexpr char kLightShade = '\xB0', kPointerRight = '\x10', kPointerLeft = '\x11';
constexpr int kStatusRow = 25, kRuleRow = 24;
constexpr int kNoItem = -1;

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// Halves go to the even neighbour, as the menu's centring does.
int Centred(int column, std::size_t width, std::size_t length) {
  return static_cast<int>(kit::RoundHalfEven(column + static_cast<double>(width) / 2 -
                                             static_cast<double>(length) / 2));
}

}  // namespace

void PageEditor::Say(int row, int column, std::string_view text) {
  kit::Locate(k_, row, column);
  kit::PutText(k_, text);
}

void PageEditor::SayPieces(int row, int column, std::initializer_list<Piece> pieces) {
  kit::Locate(k_, row, column);
  for (const Piece& p : pieces) {
    Colour(p.foreground, p.background);
    kit::PutText(k_, p.text);
  }
}

void PageEditor::ClearStatusBar() {
  Colour(0, scheme_[kStatusSlot]);
  Say(kStatusRow, 1, std::string(80, ' '));
}

void PageEditor::StatusBar(int column, std::string_view text) {
  ClearStatusBar();
  Say(kStatusRow, column, text);
}

void PageEditor::DialogBox(int top, int column, int width, int colour) {
  const std::size_t w = static_cast<std::size_t>(width);
  Colour(colour);
  Say(top, column, std::string(" ") + kTopLeft + Repeat(kHorizontal, w) + kTopRight + " ");
  Say(top + 1, column, std::string(" ") + kVertical + Repeat(' ', w) + kVertical + " ");
  Say(top + 2, column,
      std::string(" ") + kBottomLeft + Repeat(kHorizontal, w) + kBottomRight + " ");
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
  for (int row = 1; row <= 23; ++row) Say(row, 1, Repeat(kLightShade, 80));
  Shadow(3, 5, 5, 78, scheme_[kShadowSlot]);
  Colour(scheme_[kBoxSlot]);
  Say(2, 3, std::string(" ") + kTopLeft + Repeat(kHorizontal, 70) + kTopRight + " ");
  Say(3, 3, std::string(" ") + kVertical + Repeat(' ', 70) + kVertical + " ");
  Say(4, 3, std::string(" ") + kBottomLeft + Repeat(kHorizontal, 70) + kBottomRight + " ");
  SayPieces(3, 12,
            {{"tavorilo ", 7},
             {"PLUS ", scheme_[kTitleSlot]},
             {"(TM)", scheme_[kKeyNameSlot]},
             {" v6.0", 7},
             {"    Editing ", 7},
             {page_title_, scheme_[kTitleSlot]},
             {" Page.", 7}});
  Slot(kKeySlot);
  Say(kRuleRow, 1, Repeat('-', 80));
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
  const std::string side = std::string(" ") + kVertical + "  ";
  const std::string side_right = std::string("  ") + kVertical + " ";
  const auto line = [&](int row, char left, char fill, char right) {
    Colour(frame);
    Say(row, c - 3,
        std::string(" ") + left + Repeat(fill, 2) + Repeat(fill, w) + Repeat(fill, 2) + right +
            " ");
  };
  const auto blank = [&](int row) {
    Colour(frame);
    Say(row, c - 3, side + Repeat(' ', w) + side_right);
  };
  line(r - 3, kTopLeft, kHorizontal, kTopRight);
  blank(r - 2);
  line(r - 1, kTeeLeft, kThinHorizontal, kTeeRight);
  for (int i = 0; i < n; ++i)
    SayPieces(r + i, c - 3,
              {{side, frame}, {items[static_cast<std::size_t>(i)], 7}, {side_right, frame}});
  line(r + n, kTeeLeft, kThinHorizontal, kTeeRight);
  blank(r + n + 1);
  line(r + n + 2, kBottomLeft, kHorizontal, kBottomRight);
  Slot(kKeySlot);
  Say(r - 2, Centred(c, w, title.size()), title);
  const int quit_row = r + n + 1;
  kit::DrawLabel(k_, quit_row, Centred(c, w, 10), "(ESC)  Quit", {7, 0, scheme_[kKeyNameSlot], 0});
  if (kit::MousePresent(k_)) kit::WaitForRelease(k_);

  int h = r;
  for (;;) {
    const std::string_view item = items[static_cast<std::size_t>(h - r)];
    SayPieces(h, c,
              {{std::string_view(&kPointerRight, 1), scheme_[kKeySlot]},
               {item, 0, 7},
               {std::string_view(&kPointerLeft, 1), scheme_[kKeySlot]}});
    kit::MouseShow(k_);
    std::string key;
    bool pressed = false;
    kit::MousePixels mouse;
    while (key.empty()) {
      key = kit::PollKey(k_);
      if (!key.empty() || !kit::MousePresent(k_)) continue;
      mouse = kit::MouseRaw(k_);
      if (mouse.buttons & 1) {
        pressed = true;
        key = "\r";
      }
    }
    int code = static_cast<unsigned char>(key.back());
    kit::MouseHide(k_);
    Plain();
    Say(h, c - 1, "  ");
    kit::PutText(k_, item);
    Say(h, c + wide + 1, "  ");
    kit::MouseShow(k_);
    if (pressed) {
      h = kit::CellAtPixel(mouse.x_px, mouse.y_px).row;
      if (h == quit_row) code = 27;
    }
    kit::MouseHide(k_);
    if (code == 27) return {0, h};
    // Row r - 1 would give item 0, the quit answer: a click beside the items is no choice.
    if (code == 13) return {h >= r && h < r + n ? h - r + 1 : kNoItem, h};
    if (code == 72) h = h == r ? r + n - 1 : h - 1;
    if (code == 80) h = h == r + n - 1 ? r : h + 1;
  }
}

}  // namespace pageedit
