// SPDX-License-Identifier: MIT
// The register screen: frame, column heads, the 13 window rows and the help box.
#include <array>
#include <cmath>

#include "checkbook/program.h"
#include "checkbook/screen_tables.h"
#include "kit/console/commands.h"
#include "kit/console/numbers.h"
#include "kit/console/system.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"

namespace checkbook {
namespace {

using namespace kit::glyph;

// Draws the register screen in layers: DrawMainScreen puts down the frame, then the title and
// heads over it, while DrawRows and DrawHelp fill the inside separately. Rows show what window_
// holds, so it must be loaded first. Colour is state kept in k_ and is set before the text it
// applies to; ClearHelp alone writes in whatever colour is in force. Field positions come from
// kField, and screen rows and columns count from 1.
constexpr std::array<int, 5> kSeparators{kField.date - 1, kField.memo - 1, kField.category - 1,
                                         kField.cleared - 1, kField.balance - 1};
constexpr int kHelpColumn = 4;
constexpr std::size_t kTitleRoom = 75;  // from column 2, with its three blanks, up to column 79

// An 80-cell frame line: `left`, `fill` with `separator` at the separator columns, `right`.
std::string FrameLine(char left, char fill, char separator, char right) {
  std::string line(80, fill);
  line.front() = left;
  line.back() = right;
  // Columns count from 1 and the string from 0, hence the shift. The cleared mark and the amount
  // share one box, so no separator stands between them.
  for (int c : kSeparators) line[static_cast<std::size_t>(c - 1)] = separator;
  return line;
}

struct Label {
  int row, column;
  Slot slot;
  std::string_view text;
};
// These columns are literals, unlike the separators and cells taken from kField, so moving a field
// means moving its heads here too.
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
    {{kField.type, kField.date - 1 - kField.type},
     {kField.date, kField.memo - 1 - kField.date},
     {kField.category, kField.cleared - 1 - kField.category},
     {kField.cleared, kField.balance - 1 - kField.cleared},
     {kField.balance, 80 - kField.balance}}};
// The memo is left out of kShading because DrawRow puts its own text or a darker shade there.
constexpr int kMemoWidth = kField.category - 1 - kField.memo;

}  // namespace

// The picture's length is the field width and must be at least 1. Ten characters give "%" and nine
// asterisks.
std::string FigureText(float value, std::string_view picture) {
  const std::string stars = "%" + std::string(picture.size() - 1, '*');
  if (!std::isfinite(value)) return stars;
  const std::string text = kit::FormatPicture(value, picture);
  return text.size() <= picture.size() ? text : stars;
}

void Checkbook::DrawMainScreen() {
  Plain();
  kit::ClearWindow(k_);
  Slot(kFrame);
  kit::Say(k_, 1, 1,
           FrameLine(kDoubleTopLeft, kDoubleHorizontal, kDoubleHorizontal, kDoubleTopRight));
  kit::Say(k_, 2, 1, FrameLine(kDoubleVertical, ' ', ' ', kDoubleVertical));
  kit::Say(k_, 3, 1, FrameLine(kDoubleTeeLeft, kHorizontal, kTeeDown, kDoubleTeeRight));
  kit::Say(k_, 4, 1, FrameLine(kDoubleVertical, ' ', kVertical, kDoubleVertical));
  kit::Say(k_, 5, 1, FrameLine(kDoubleVertical, ' ', kVertical, kDoubleVertical));
  kit::Say(k_, 6, 1, FrameLine(kDoubleTeeLeft, kHorizontal, kCross, kDoubleTeeRight));
  // Rows 7 to 19 with 13 window rows; the bottom line below is fixed at row 20, so a change to
  // kWindowRows must move it and the help box.
  for (int row = kFirstWindowRow; row < kFirstWindowRow + kWindowRows; ++row)
    kit::Say(k_, row, 1, FrameLine(kDoubleVertical, ' ', kVertical, kDoubleVertical));
  kit::Say(k_, 20, 1,
           FrameLine(kDoubleBottomLeft, kDoubleHorizontal, kDoubleTeeUp, kDoubleBottomRight));

  const std::string title = account_.title.substr(0, kTitleRoom);
  Slot(kTitle);
  // A title cut to 75 characters gives 37.5, rounded to 38, so it starts in column 2 and its three
  // blanks end in column 79, just short of the border. One character more would overwrite it.
  kit::Say(k_, 2, 40 - static_cast<int>(kit::RoundHalfEven(static_cast<double>(title.size()) / 2)),
           title + "   ");
  for (const Label& l : kHeads) {
    Slot(l.slot);
    kit::Say(k_, l.row, l.column, l.text);
  }
  DrawFreeMemory();

  kit::PutProductLine(k_, 25, 2, {{}, {scheme_[kPrompt]}, {scheme_[kTrademark]}, true});
}

void Checkbook::DrawFreeMemory() {
  Slot(kKey);
  kit::Say(k_, 4, 23,
           "Free Memory " + kit::NumberText(static_cast<double>(kit::FreeMemory(k_))) + " ");
}

// Row i counts from 1. With 5 records loaded, rows 1 to 5 show them, row 6 is the bottom-of-file
// line and rows 7 to 13 are shaded; with 13 loaded there is no bottom line.
void Checkbook::DrawRow(int i, bool highlight) {
  const int row = kFirstWindowRow + i - 1;
  if (i <= window_.loaded) {
    const Record& r = window_.Row(i);
    if (highlight)
      Inverse();
    else
      Plain();
    kit::Say(k_, row, kField.type, TextOf(r.type));
    kit::Say(k_, row, kField.date, TextOf(r.date));
    kit::Say(k_, row, kField.memo, TextOf(r.memo));
    kit::Say(k_, row, kField.category, TextOf(r.category));
    kit::Say(k_, row, kField.cleared, std::string(1, r.cleared));
    kit::Say(k_, row, kField.amount, FigureText(r.amount, kAmountPicture));
    kit::Say(k_, row, kField.balance, FigureText(r.balance, kBalancePicture));
    return;
  }
  if (i == window_.loaded + 1) {
    if (highlight)
      Inverse();
    else
      Plain();
    kit::Say(k_, row, kField.memo, "     (bottom of file)     ");
  } else {
    Slot(kFiller);
    kit::Say(k_, row, kField.memo, kit::Repeat(kMediumShade, kMemoWidth));
  }
  // Reached by the bottom-of-file line as well, so its highlight covers the memo cell only.
  Slot(kFiller);
  for (const auto& [column, width] : kShading)
    kit::Say(k_, row, column, kit::Repeat(kLightShade, width));
}

void Checkbook::DrawRows() {
  for (int i = 1; i <= kWindowRows; ++i) DrawRow(i, i == window_.current);
}

// Rewrites one cell from window_, so the row's balance must be updated there first; the cell comes
// out plain even on the highlighted row.
void Checkbook::PutBalance(int i) {
  Plain();
  kit::Say(k_, kFirstWindowRow + i - 1, kField.balance,
           FigureText(window_.Row(i).balance, kBalancePicture));
}

void Checkbook::DrawHelp() {
  Slot(kFiller);
  kit::DrawBox(k_, 21, 1, 24, 80, kit::BoxLines::kSingle);
  HelpRow("Change current line:", kMoveKeys, {7, 0, scheme_[kLabel], 0});
  HelpRow("Command options:", kCommandKeys, {7, 0, scheme_[kKey], 0});
  kit::SetColour(k_, scheme_[kFrame], scheme_[kFiller]);
}

// `keys` must not be empty, and its last entry must be the rightmost, since that one gives both
// the row and the end of the blanks.
void Checkbook::HelpRow(std::string_view lead, std::span<const kit::Command<>> keys,
                        const kit::CommandColours& colours) {
  // The lead and the blanks between the labels are plain, the box around them is not.
  const kit::Command<>& last = keys.back();
  const int end = last.column + static_cast<int>(last.label.size());
  Plain();
  kit::Say(k_, last.row, kHelpColumn, lead);
  // If the last label ends in column 67, `end` is 68, and a 16-character lead from column 4 leaves
  // 48 blanks, columns 20 to 67. The labels are drawn afterwards, over these blanks.
  kit::PutText(k_, kit::Repeat(' ', end - kHelpColumn - static_cast<int>(lead.size())));
  kit::DrawCommands(k_, keys, colours);
}

// Blanks columns 4 to 75 of both help rows, leaving the box lines standing, and parks the cursor
// where the lead text began.
void Checkbook::ClearHelp() {
  kit::Say(k_, 22, 4, std::string(72, ' '));
  kit::Say(k_, 23, 4, std::string(72, ' '));
  kit::Locate(k_, 22, 4);
}

}  // namespace checkbook
