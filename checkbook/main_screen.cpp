// SPDX-License-Identifier: MIT
// The register screen: frame, column heads, the 13 window rows and the help box.
#include <array>
#include <cmath>

#include "checkbook/program.h"
#include "checkbook/screen_tables.h"
#include "kit/console/commands.h"
#include "kit/console/numbers.h"
#include "kit/console/system.h"

namespace checkbook {
namespace {

constexpr std::array<int, 5> kSeparators{10, 19, 46, 56, 69};
constexpr std::size_t kTitleRoom = 75;  // from column 2, with its three blanks, up to column 79

// An 80-cell frame line: `left`, `fill` with `separator` at the separator columns, `right`.
std::string FrameLine(char left, char fill, char separator, char right) {
  std::string line(80, fill);
  line.front() = left;
  line.back() = right;
  for (int c : kSeparators) line[static_cast<std::size_t>(c - 1)] = separator;
  return line;
}

struct Label {
  int row, column, slot;
  std::string_view text;
};
constexpr std::array<Label, 10> kHeads{{{4, 3, kLabel, "Trans."},
                                        {4, 12, kLabel, "Trans."},
                                        {4, 48, kLabel, "Budget"},
                                        {5, 3, kLabel, "Type"},
                                        {5, 13, kLabel, "Date"},
                                        {5, 29, kLabel, "Memo"},
                                        {5, 47, kLabel, "Category"},
                                        {5, 61, kLabel, "Amount"},
                                        {5, 57, kTitle, "\xFB"},
                                        {5, 72, kKey, "Balance"}}};

// The shaded cells of an empty window row: column and width.
constexpr std::array<std::pair<int, int>, 5> kShading{
    {{2, 8}, {11, 8}, {47, 9}, {57, 12}, {70, 10}}};

}  // namespace

std::string FigureText(float value, std::string_view picture) {
  const std::string stars = "%" + std::string(picture.size() - 1, '*');
  if (!std::isfinite(value)) return stars;
  const std::string text = kit::FormatPicture(value, picture);
  return text.size() <= picture.size() ? text : stars;
}

void Checkbook::Say(int row, int column, std::string_view text) {
  kit::Locate(k_, row, column);
  kit::PutText(k_, text);
}

void Checkbook::DrawMainScreen() {
  kit::SetColour(k_, 7, 0);
  kit::ClearWindow(k_);
  Slot(kFrame);
  Say(1, 1, FrameLine('\xC9', '\xCD', '\xCD', '\xBB'));
  Say(2, 1, FrameLine('\xBA', ' ', ' ', '\xBA'));
  Say(3, 1, FrameLine('\xC7', '\xC4', '\xC2', '\xB6'));
  Say(4, 1, FrameLine('\xBA', ' ', '\xB3', '\xBA'));
  Say(5, 1, FrameLine('\xBA', ' ', '\xB3', '\xBA'));
  Say(6, 1, FrameLine('\xC7', '\xC4', '\xC5', '\xB6'));
  for (int row = kFirstWindowRow; row < kFirstWindowRow + kWindowRows; ++row)
    Say(row, 1, FrameLine('\xBA', ' ', '\xB3', '\xBA'));
  Say(20, 1, FrameLine('\xC8', '\xCD', '\xCF', '\xBC'));

  const std::string title = account_.title.substr(0, kTitleRoom);
  Slot(kTitle);
  Say(2, 40 - static_cast<int>(kit::RoundHalfEven(static_cast<double>(title.size()) / 2)),
      title + "   ");
  for (const Label& l : kHeads) {
    Slot(l.slot);
    Say(l.row, l.column, l.text);
  }
  DrawFreeMemory();

  kit::SetColour(k_, 7, 0);
  Say(25, 2, "tavorilo ");
  Slot(kPrompt);
  kit::PutText(k_, "PLUS ");
  Slot(kTrademark);
  kit::PutText(k_, "(tm) ");
  kit::SetColour(k_, 7, 0);
  kit::PutText(k_, "v6.0");
}

void Checkbook::DrawFreeMemory() {
  Slot(kKey);
  Say(4, 23, "Free Memory " + kit::NumberText(static_cast<double>(kit::FreeMemory(k_))) + " ");
}

void Checkbook::DrawRow(int i, bool highlight) {
  const int row = kFirstWindowRow + i - 1;
  if (i <= window_.loaded) {
    const Record& r = window_.Row(i);
    if (highlight)
      kit::SetColour(k_, 0, 7);
    else
      kit::SetColour(k_, 7, 0);
    Say(row, 2, TextOf(r.type));
    Say(row, 11, TextOf(r.date));
    Say(row, 20, TextOf(r.memo));
    Say(row, 47, TextOf(r.category));
    Say(row, 57, std::string(1, r.cleared));
    Say(row, 58, FigureText(r.amount, kAmountPicture));
    Say(row, 70, FigureText(r.balance, kBalancePicture));
    return;
  }
  if (i == window_.loaded + 1) {
    if (highlight)
      kit::SetColour(k_, 0, 7);
    else
      kit::SetColour(k_, 7, 0);
    Say(row, 20, "     (bottom of file)     ");
  } else {
    Slot(kFiller);
    Say(row, 20, std::string(26, '\xB1'));
  }
  Slot(kFiller);
  for (const auto& [column, width] : kShading)
    Say(row, column, std::string(static_cast<std::size_t>(width), '\xB0'));
}

void Checkbook::DrawRows() {
  for (int i = 1; i <= kWindowRows; ++i) DrawRow(i, i == window_.current);
}

void Checkbook::PutBalance(int i) {
  kit::SetColour(k_, 7, 0);
  Say(kFirstWindowRow + i - 1, 70, FigureText(window_.Row(i).balance, kBalancePicture));
}

void Checkbook::DrawHelp() {
  Slot(kFiller);
  Say(21, 1, "\xDA" + std::string(78, '\xC4') + "\xBF");
  Say(22, 1, "\xB3" + std::string(78, ' ') + "\xB3");
  Say(23, 1, "\xB3" + std::string(78, ' ') + "\xB3");
  Say(24, 1, "\xC0" + std::string(78, '\xC4') + "\xD9");
  kit::SetColour(k_, 7, 0);
  Say(22, 4, "Change current line:  <Up>  <Down>  <PgUp>  <PgDn>");
  kit::DrawCommands(k_, kMoveKeys, {7, 0, scheme_[kLabel], 0});
  kit::SetColour(k_, 7, 0);
  Say(23, 4, "Command options: (C)hange (I)nsert (D)elete (B)alance C(a)tegory (ESC)");
  kit::DrawCommands(k_, kCommandKeys, {7, 0, scheme_[kKey], 0});
  kit::SetColour(k_, scheme_[kFrame], scheme_[kFiller]);
}

void Checkbook::ClearHelp() {
  Say(22, 4, std::string(72, ' '));
  Say(23, 4, std::string(72, ' '));
  kit::Locate(k_, 22, 4);
}

}  // namespace checkbook
