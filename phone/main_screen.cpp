// SPDX-License-Identifier: MIT
// The main screen: frame, key help, the list table and its rows.
#include <array>

#include "kit/console/commands.h"
#include "kit/console/screen.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {
namespace {

// CP437 frame characters.
constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB', kDoubleBottomLeft = '\xC8',
               kDoubleBottomRight = '\xBC', kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA',
               kTeeLeft = '\xC7', kTeeRight = '\xB6', kSingleHorizontal = '\xC4',
               kSingleVertical = '\xB3', kDownTee = '\xC2', kCross = '\xC5', kUpTee = '\xCF';
constexpr char kLightShade = '\xB0', kMediumShade = '\xB1';

struct Column {
  int first;  // screen column
  int width;
  std::string_view head;  // centred as the table head shows it
};
// The six table columns, in field order.
constexpr std::array<Column, kFieldCount> kColumns{{{2, 20, "        Name        "},
                                                    {23, 20, "       Address      "},
                                                    {44, 12, "    City    "},
                                                    {57, 2, "St"},
                                                    {60, 5, " Zip "},
                                                    {66, 14, "    Phone     "}}};

// Row 3's key help. A click on the blank after "(ESC)" counts as Esc too.
constexpr std::array<kit::Command<MainAction>, 11> kKeyHelp{
    {{3, 2, "(ESC)", pc::key::kEsc, 0, 7},
     {3, 9, "(I)nsert", pc::key::Letter('I')},
     {3, 18, "(C)hange", pc::key::Letter('C')},
     {3, 27, "(D)elete", pc::key::Letter('D')},
     {3, 36, "(S)ort", pc::key::Letter('S')},
     {3, 43, "(L)ocate", pc::key::Letter('L')},
     {3, 52, "(P)rint", pc::key::Letter('P')},
     {3, 60, "Up", kit::ListStep::kLineUp},
     {3, 63, "Dn", kit::ListStep::kLineDown},
     {3, 66, "PgUp", kit::ListStep::kPageUp},
     {3, 71, "PgDn", kit::ListStep::kPageDown}}};
// Row 22's help line; a click on F1 counts from the key on, not on its opening bracket.
constexpr std::array<kit::Command<MainAction>, 2> kHelpLine{
    {{22, 36, "[F1]", pc::key::F(1), 37}, {22, 57, "[F2]", pc::key::F(2)}}};

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

std::string Shown(std::string_view field) {
  std::string s(field);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

}  // namespace

void PhoneBook::Say(int row, int column, std::string_view text) {
  kit::Locate(k_, row, column);
  kit::PutText(k_, text);
}

void PhoneBook::DrawBox(int top, int left, int bottom, int right) {
  const int inner = right - left - 1;
  Say(top, left, kDoubleTopLeft + Repeat(kDoubleHorizontal, inner) + kDoubleTopRight);
  for (int row = top + 1; row < bottom; ++row)
    Say(row, left, kDoubleVertical + Repeat(' ', inner) + kDoubleVertical);
  Say(bottom, left, kDoubleBottomLeft + Repeat(kDoubleHorizontal, inner) + kDoubleBottomRight);
}

// One 80-column line of the list table: 'T' the top junction, 'H' the heads, '+' the junction
// below them, 'B' the bottom. The heads take slot 8, everything else `frame_colour`.
void PhoneBook::PutTableLine(int row, char kind, int frame_colour) {
  kit::Locate(k_, row, 1);
  const auto frame = [&](std::string_view text) {
    kit::SetColour(k_, frame_colour, 0);
    kit::PutText(k_, text);
  };
  if (kind == 'H') {
    for (const Column& c : kColumns) {
      frame(std::string(1, c.first == 2 ? kDoubleVertical : kSingleVertical));
      const std::size_t lead = c.head.find_first_not_of(' ');
      const std::size_t end = c.head.find_last_not_of(' ') + 1;
      frame(c.head.substr(0, lead));
      Slot(kHeading);
      kit::PutText(k_, c.head.substr(lead, end - lead));
      frame(c.head.substr(end));
    }
    frame(std::string(1, kDoubleVertical));
    return;
  }
  const char left = kind == 'B' ? kDoubleBottomLeft : kTeeLeft;
  const char right = kind == 'B' ? kDoubleBottomRight : kTeeRight;
  const char fill = kind == 'B' ? kDoubleHorizontal : kSingleHorizontal;
  const char join = kind == 'B' ? kUpTee : kind == 'T' ? kDownTee : kCross;
  std::string line(1, left);
  for (const Column& c : kColumns) {
    if (c.first != 2) line += join;
    line += Repeat(fill, c.width);
  }
  frame(line + right);
}

void PhoneBook::DrawMainScreen() {
  kit::SetTextWindow(k_, 1, 25);
  kit::ClearWindow(k_);
  Slot(kFrame);
  DrawBox(2, 1, 4, 80);

  kit::DrawCommands(k_, kKeyHelp, {7, 0, scheme_[kKey], 0});

  const int frame = scheme_[kFrame];
  PutTableLine(4, 'T', frame);
  PutTableLine(5, 'H', frame);
  PutTableLine(6, '+', frame);
  std::string empty_row(1, kDoubleVertical);
  for (const Column& c : kColumns) {
    if (c.first != 2) empty_row += kSingleVertical;
    empty_row += Repeat(' ', c.width);
  }
  empty_row += kDoubleVertical;
  Slot(kFrame);
  for (int row = kFirstListRow; row < kFirstListRow + kPageRows; ++row) Say(row, 1, empty_row);
  PutTableLine(20, 'B', frame);

  const kit::CommandColours help{scheme_[kBase], 0, scheme_[kHeading], 0};
  Slot(kBase);
  Say(22, 1, "Highlight Desired Number and Press ");
  kit::DrawCommand(k_, kHelpLine[0], help);
  kit::PutText(k_, " to Dial.  Press ");
  kit::DrawCommand(k_, kHelpLine[1], help);
  kit::PutText(k_, " to Set Modem Parms.");

  Slot(kBottomBox);
  DrawBox(23, 1, 25, 80);
  Plain();
  Say(24, 14, "tavorilo ");
  Slot(kBright);
  kit::PutText(k_, "PLUS ");
  Slot(kKey);
  kit::PutText(k_, "(TM)");
  Plain();
  kit::PutText(k_, " v6.0     ");
  Slot(kTitle);
  kit::PutText(k_, "      Phone Book/Dialer Module");
}

std::optional<MainAction> PhoneBook::MainCommandAt(int row, int column) const {
  if (auto action = kit::CommandAt(kKeyHelp, row, column)) return action;
  return kit::CommandAt(kHelpLine, row, column);
}

void PhoneBook::ShowChosen(char letter) {
  for (const auto& c : kKeyHelp) {
    const auto* key = std::get_if<pc::KeyCode>(&c.action);
    if (key == nullptr || key->ch != letter) continue;
    kit::SetColour(k_, 0, scheme_[kFrame]);
    Say(c.row, c.column, c.label);
  }
}

void PhoneBook::DrawRow(int row, bool highlight) {
  const int entries = list_.loaded;
  if (highlight)
    Inverse();
  else
    Plain();
  if (row <= entries) {
    const PhoneEntry& e = page_[static_cast<std::size_t>(row - 1)];
    for (int f = 0; f < kFieldCount; ++f)
      Say(row + kFirstListRow - 1, kColumns[static_cast<std::size_t>(f)].first,
          Shown(e.FieldText(static_cast<Field>(f + 1))));
    return;
  }
  if (row == entries + 1) {
    Say(row + kFirstListRow - 1, 23, "  (bottom of file)  ");
  } else {
    Slot(kFrame);
    Say(row + kFirstListRow - 1, 23, Repeat(kMediumShade, 20));
  }
  Slot(kFrame);
  for (const Column& c : kColumns)
    if (c.first != 23) Say(row + kFirstListRow - 1, c.first, Repeat(kLightShade, c.width));
}

void PhoneBook::ShowListEnd() {
  DrawMainScreen();
  list_.current = list_.loaded + 1;
  DrawRows();
}

void PhoneBook::DrawRows() {
  for (int row = 1; row <= kPageRows; ++row) DrawRow(row, row == list_.current);
}

void PhoneBook::ClearMessageLine() {
  Say(21, 1, Repeat(' ', 80));
}

void PhoneBook::PutEntryLine(const PhoneEntry& e) {
  std::string line(1, kDoubleVertical);
  for (int f = 0; f < kFieldCount; ++f) {
    if (f) line += kSingleVertical;
    line += Shown(e.FieldText(static_cast<Field>(f + 1)));
  }
  kit::PutLine(k_, line + kDoubleVertical);
}

}  // namespace phone
