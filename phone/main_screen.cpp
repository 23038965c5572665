// SPDX-License-Identifier: MIT
// The main screen: frame, key help, the list table and its rows.
#include <array>

#include "kit/console/commands.h"
#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {
namespace {

using namespace kit::glyph;

// Draws the main screen and its list and maps clicks on the help texts to actions. DrawMainScreen
// paints the fixed parts, after which DrawRow writes only inside the table columns, so the
// vertical lines stay as first drawn. The column table drives both, and its widths plus seven
// border cells fill the 80 columns: 73 + 7. Drawing uses the current colour and cursor position,
// so the order of colour and text calls matters. The two command tables serve drawing and hit
// testing alike, which keeps labels and click areas together.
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

// Swaps NUL bytes for blanks and keeps the length, so a field still covers every cell it covered
// before.
std::string Shown(std::string_view field) {
  std::string s(field);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

}  // namespace

// One 80-column line of the list table: 'T' the top junction, 'H' the heads, '+' the junction
// below them, 'B' the bottom. The heads take slot 8, everything else `frame_colour`.
void PhoneBook::PutTableLine(int row, char kind, int frame_colour) {
  kit::Locate(k_, row, 1);
  // Sets the frame colour on every call, because the heads loop switches to the heading colour
  // between two pieces of frame.
  const auto frame = [&](std::string_view text) {
    kit::SetColour(k_, frame_colour, 0);
    kit::PutText(k_, text);
  };
  if (kind == 'H') {
    for (const Column& c : kColumns) {
      frame(std::string(1, c.first == 2 ? kDoubleVertical : kVertical));
      // Splits the head into blanks, word and blanks so that only the word gets the heading
      // colour. " Zip " gives lead 1 and end 4, so three characters are coloured; "St" gives 0 and
      // 2, with empty blanks on both sides. A head of blanks only would break this, as
      // find_first_not_of would then find nothing.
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
  const char left = kind == 'B' ? kDoubleBottomLeft : kDoubleTeeLeft;
  const char right = kind == 'B' ? kDoubleBottomRight : kDoubleTeeRight;
  const char fill = kind == 'B' ? kDoubleHorizontal : kHorizontal;
  const char join = kind == 'B' ? kDoubleTeeUp : kind == 'T' ? kTeeDown : kCross;
  std::string line(1, left);
  for (const Column& c : kColumns) {
    // The first column, at 2, has no junction before it: the left end piece already stands at
    // column 1.
    if (c.first != 2) line += join;
    line += kit::Repeat(fill, c.width);
  }
  frame(line + right);
}

void PhoneBook::DrawMainScreen() {
  kit::SetTextWindow(k_, 1, 25);
  kit::ClearWindow(k_);
  Slot(kFrame);
  kit::DrawBox(k_, 2, 1, 4, 80, kit::BoxLines::kDouble);

  kit::DrawCommands(k_, kKeyHelp, {7, 0, scheme_[kKey], 0});

  const int frame = scheme_[kFrame];
  // Goes over the bottom edge of the box just drawn on rows 2 to 4, so the key help and the table
  // share row 4. It has to follow DrawBox.
  PutTableLine(4, 'T', frame);
  PutTableLine(5, 'H', frame);
  PutTableLine(6, '+', frame);
  std::string empty_row(1, kDoubleVertical);
  for (const Column& c : kColumns) {
    if (c.first != 2) empty_row += kVertical;
    empty_row += kit::Repeat(' ', c.width);
  }
  empty_row += kDoubleVertical;
  Slot(kFrame);
  for (int row = kFirstListRow; row < kFirstListRow + kPageRows; ++row)
    kit::Say(k_, row, 1, empty_row);
  PutTableLine(20, 'B', frame);

  const kit::CommandColours help{scheme_[kBase], 0, scheme_[kHeading], 0};
  Slot(kBase);
  // The text pieces are sized to meet the columns in kHelpLine: these 35 characters end at column
  // 35 and "[F1]" starts at 36, then 17 more fill 40 to 56 before "[F2]" at 57. Rewording one
  // means moving the command columns too.
  kit::Say(k_, 22, 1, "Highlight Desired Number and Press ");
  kit::DrawCommand(k_, kHelpLine[0], help);
  kit::PutText(k_, " to Dial.  Press ");
  kit::DrawCommand(k_, kHelpLine[1], help);
  kit::PutText(k_, " to Set Modem Parms.");

  Slot(kBottomBox);
  kit::DrawBox(k_, 23, 1, 25, 80, kit::BoxLines::kDouble);
  kit::PutProductLine(k_, 24, 14, {{}, {scheme_[kBright]}, {scheme_[kKey]}});
  kit::PutText(k_, "     ");
  Slot(kTitle);
  kit::PutText(k_, "      Phone Book/Dialer Module");
}

// Gives no action when the cell belongs to neither table. The tables lie on different rows, 3 and
// 22, so the order of the two lookups does not matter.
std::optional<MainAction> PhoneBook::MainCommandAt(int row, int column) const {
  if (auto action = kit::CommandAt(kKeyHelp, row, column)) return action;
  return kit::CommandAt(kHelpLine, row, column);
}

// Repaints the label of the chosen command in black on the frame colour. The letter must be upper
// case, as in the table; one without a command draws nothing.
void PhoneBook::ShowChosen(char letter) {
  for (const auto& c : kKeyHelp) {
    // The Up, Dn, PgUp and PgDn entries hold a ListStep instead of a key code, so get_if gives
    // null and they are passed over.
    const auto* key = std::get_if<pc::KeyCode>(&c.action);
    if (key == nullptr || key->ch != letter) continue;
    kit::SetColour(k_, kit::kBlack, scheme_[kFrame]);
    kit::Say(k_, c.row, c.column, c.label);
  }
}

// Takes a page row counted from 1, not a screen row. With 3 entries loaded, rows 1 to 3 show
// entries, row 4 the end marker and the rows from 5 on shading.
void PhoneBook::DrawRow(int row, bool highlight) {
  const int entries = list_.loaded;
  if (highlight)
    Inverse();
  else
    Plain();
  if (row <= entries) {
    const PhoneEntry& e = page_[static_cast<std::size_t>(row - 1)];
    // Field values start at 1 while kColumns is indexed from 0, hence f + 1.
    for (int f = 0; f < kFieldCount; ++f)
      kit::Say(k_, row + kFirstListRow - 1, kColumns[static_cast<std::size_t>(f)].first,
               Shown(e.FieldText(static_cast<Field>(f + 1))));
    return;
  }
  // The marker stands in the address column and keeps the highlight colour set above, so the end
  // of the list can be the current row.
  if (row == entries + 1) {
    kit::Say(k_, row + kFirstListRow - 1, 23, "  (bottom of file)  ");
  } else {
    Slot(kFrame);
    kit::Say(k_, row + kFirstListRow - 1, 23, kit::Repeat(kMediumShade, 20));
  }
  Slot(kFrame);
  // Column 23 is left out because it already holds the marker or the darker shade.
  for (const Column& c : kColumns)
    if (c.first != 23)
      kit::Say(k_, row + kFirstListRow - 1, c.first, kit::Repeat(kLightShade, c.width));
}

void PhoneBook::ShowListEnd() {
  DrawMainScreen();
  // Puts the highlight on the end marker, one past the last loaded entry. The page must be loaded
  // before this, as MainLoop does, and DrawRows must come after it.
  list_.current = list_.loaded + 1;
  DrawRows();
}

void PhoneBook::DrawRows() {
  for (int row = 1; row <= kPageRows; ++row) DrawRow(row, row == list_.current);
}

// Blanks row 21 in whatever colour is current, so the caller sets the colour first, as
// ReportFailure does with Plain.
void PhoneBook::ClearMessageLine() {
  kit::Say(k_, 21, 1, kit::Repeat(' ', 80));
}

// Writes at the cursor and adds no padding: the borders line up with the table only if each field
// text is as wide as its column.
void PhoneBook::PutEntryLine(const PhoneEntry& e) {
  std::string line(1, kDoubleVertical);
  for (int f = 0; f < kFieldCount; ++f) {
    if (f) line += kVertical;
    line += Shown(e.FieldText(static_cast<Field>(f + 1)));
  }
  kit::PutLine(k_, line + kDoubleVertical);
}

}  // namespace phone
