// SPDX-License-Identifier: MIT
// The main screen: the frame, the top bar and help text, the month grid and the note indicator.
#include <string>

#include "calendar/dates.h"
#include "calendar/hot_words.h"
#include "calendar/note_file.h"
#include "calendar/program.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"

namespace calendar {
namespace {

using namespace kit::glyph;

// FullDraw builds the main screen in layers: DrawFrame clears it and draws what does not depend on
// the month, DrawMonth writes the selected month into the box, and the indicator recolours one
// letter of the top bar. MoveDate uses the same steps singly. The order matters, since DrawFrame
// wipes whatever the other two have drawn.
constexpr kit::TextColour kBlinkingWhite{kit::kBrightText.foreground + kit::kBlink, 0};
// This is the D of "(D)ate", whose label starts at column 13 in kHotWords; moving that label means
// moving this too.
constexpr int kIndicatorRow = kTopBarRow, kIndicatorColumn = 14;
constexpr int kGridRow = 8, kGridColumn = 8, kCellWidth = 4;
constexpr int kMonthTop = 4, kMonthBottom = 15;

// Two characters wide, so that with the two blanks before it a day fills kCellWidth.
std::string DayDigits(int day) {
  return (day < 10 ? " " : "") + std::to_string(day);
}

}  // namespace

void NotePad::FullDraw() {
  DrawFrame();
  DrawMonth();
  // The blinking tells of a note for today, whichever date is selected.
  today_has_note_ = note_dates_.Today(k_);
  kit::SetTextWindow(k_);
  DrawNoteIndicator(today_has_note_);
  if (kit::MousePresent(k_)) {
    kit::MouseMoveTo(k_, mouse_.x_px, mouse_.y_px);
    kit::MouseShow(k_);
  }
}

void NotePad::DrawFrame() {
  kit::SetTextWindow(k_);
  Plain();
  kit::ClearWindow(k_);
  // Printed as one stream that wraps at column 80, as the frame always was.
  Slot(kFrame);
  kit::Locate(k_, 1, 1);
  const std::string inner = kVertical + kit::Repeat(' ', 78) + kVertical;
  // Each piece is 80 characters, so the wrapping alone places rows 1 to 15; a piece of another
  // length would shift all that follow.
  std::string frame = kTopLeft + kit::Repeat(kHorizontal, 78) + kTopRight + inner + kTeeLeft +
                      kit::Repeat(kHorizontal, 78) + kTeeRight;
  for (int row = 4; row <= 14; ++row) frame += inner;
  frame += kBottomLeft + kit::Repeat(kHorizontal, 78) + kBottomRight;
  kit::PutText(k_, frame);

  Slot(kBox);
  kit::DrawBox(k_, 5, 6, 14, 75, kit::BoxLines::kDouble);
  for (int row = 6; row <= 13; ++row) kit::Say(k_, row, 40, std::string(1, kVertical));

  for (const HotWord& w : kHotWords) {
    Plain();
    kit::Say(k_, w.row, w.column, w.label);
    Slot(w.hot_slot);
    // Written over the plain label: for "(N)ew" at column 28, only the N at column 29 changes
    // colour.
    kit::Say(k_, w.row, w.column + w.hot_from, w.label.substr(w.hot_from, w.hot_length));
  }
  Slot(kTitle);
  kit::Say(k_, kTopBarRow, 56, "Calender Note Pad");

  Slot(kHeading);
  kit::Say(k_, 6, 50, "Change Calender");
  Slot(kToday);
  kit::Say(k_, 4, 46, "Current Date: " + kit::TodayText(k_));

  // Each help row holds two key names of the hot words: "/" between, the explanation after.
  for (const HelpLine& help : kHelpLines) {
    // Table order decides which name is first, so the left one must come first in kHotWords: "/"
    // goes to column 46, between Up at 44 and Down at 47.
    const HotWord* first = nullptr;
    for (const HotWord& w : kHotWords) {
      if (w.row != help.row) continue;
      if (!first) {
        first = &w;
        Slot(kTitle);
        kit::Say(k_, help.row, w.LastColumn() + 1, "/");
      } else {
        Plain();
        kit::Say(k_, help.row, w.LastColumn() + 1, help.explanation);
      }
    }
  }
}

void NotePad::DrawMonth() {
  kit::SetTextWindow(k_, kMonthTop, kMonthBottom);
  const std::string name = MonthName(date_.month);
  const std::string title = name + " " + std::to_string(date_.year);
  Slot(kEmphasis);
  // Centred about column 22: "March 2024" has 10 characters and starts at column 17.
  kit::Say(k_, 4, 22 - static_cast<int>(title.size()) / 2,
           name + kit::NumberText(date_.year) + " ");
  Slot(kHeading);
  kit::Say(k_, 6, 11, "S   M   T   W   T   F   S");
  Slot(kLabel);
  kit::Say(k_, 7, 10, kit::Repeat(kHorizontal, 26));

  Plain();
  const int days = DaysInMonth(date_.month, date_.year);
  int cell = FirstWeekday(date_.month, date_.year);
  int row = kGridRow;
  // A month starting on Wednesday has cell 4, so 12 blanks put the digit of day 1 at column 23,
  // under the W.
  kit::Say(k_, row, kGridColumn, kit::Repeat(' ', kCellWidth * (cell - 1)));
  for (int day = 1; day <= days; ++day) {
    kit::PutText(k_, "  ");
    if (day == date_.day) Inverse();
    kit::PutText(k_, DayDigits(day));
    Plain();
    // The last day never advances cell or row, so a month ending on Saturday leaves cell at 7 and
    // the padding below comes out empty.
    if (cell == 7 && day < days) {
      cell = 1;
      kit::Locate(k_, ++row, kGridColumn);
    } else if (day < days) {
      ++cell;
    }
  }
  kit::PutLine(k_, kit::Repeat(' ', kCellWidth * (7 - cell)));
  kit::SetTextWindow(k_);
}

// Both callers reset the text window first, as row 2 lies outside the rows DrawMonth works in.
void NotePad::DrawNoteIndicator(bool blinking) {
  if (blinking)
    kit::SetColour(k_, kBlinkingWhite);
  else
    Slot(kHotLetter);
  kit::Say(k_, kIndicatorRow, kIndicatorColumn, "D");
}

}  // namespace calendar
