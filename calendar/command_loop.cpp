// SPDX-License-Identifier: MIT
// The main screen's command loop: keys, clicks on the hot words, moving the selected date, and
// the note commands run at the top of the pass after they were asked for.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "calendar/dates.h"
#include "calendar/hot_words.h"
#include "calendar/program.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/mouse/mouse.h"

namespace calendar {
namespace {

// Keys and clicked hot words both end in Act, which moves the date at once but only records a
// command in `pending`; CommandLoop then hands that to RunPending at the top of its next pass. The
// selected date in date_ is what MoveDate changes and DrawMonth draws, and mouse_ carries the last
// pointer reading across redraws. Both workers hide the pointer before they write to the screen,
// and show it again unless RunPending asks for a full draw.
constexpr int kLastPageDownYear = 2100;
constexpr int kMessageTop = 16, kMessageBottom = 25;

constexpr std::array<std::pair<char, Pending>, 4> kCommandKeys{
    {{'N', Pending::kNew}, {'D', Pending::kDate}, {'A', Pending::kAll}, {'L', Pending::kList}}};
// In the order they are tested.
constexpr std::array<std::uint8_t, 6> kMoveKeys{pc::scan::kLeft,  pc::scan::kUp,   pc::scan::kPgUp,
                                                pc::scan::kRight, pc::scan::kDown, pc::scan::kPgDn};

}  // namespace

Next NotePad::CommandLoop() {
  Pending pending = Pending::kNone;
  bool quit = false;
  // While a button is held, each hot word under the pointer acts as its key; a move waits for
  // the release itself, and a command or Esc it asked for runs once the button is up.
  const kit::HotSpots act_on_word = [&](int row, int column) -> std::optional<pc::KeyCode> {
    // The |= keeps an Esc asked for earlier in the same hold: Act returns true for a later word,
    // and a plain assignment would forget the quit.
    if (const auto hit = kit::CommandAt(kHotWords, row, column)) quit |= !Act(*hit, pending);
    return std::nullopt;
  };
  const kit::WaitOptions waiting{
      .keep_pointer = true, .on_press = kit::OnPress::kRepeatWhileHeld, .last_reading = &mouse_};
  for (;;) {
    if (pending != Pending::kNone) {
      if (RunPending(pending)) return Next::kFullDraw;
      // Without this reset the same command would run again after the next key.
      pending = Pending::kNone;
    }
    const pc::KeyCode key = kit::WaitKeyOrHotSpot(k_, act_on_word, waiting);
    // quit is tested first, so once Esc was clicked the returned key is not acted on and a
    // recorded command is dropped.
    if (quit || !Act(key, pending)) return Next::kLeave;
  }
}

bool NotePad::Act(pc::KeyCode key, Pending& pending) {
  if (key.ch == 27) return false;
  for (const auto& [letter, command] : kCommandKeys)
    if (kit::UpperAscii(static_cast<char>(key.ch)) == letter) pending = command;
  // Number pad digits share scan codes with the arrows but carry a character, so a typed 4 does
  // not move the date.
  if (key.ch == 0)
    for (std::uint8_t move : kMoveKeys)
      if (key.scan == move) MoveDate(move);
  return true;
}

bool NotePad::RunPending(Pending pending) {
  kit::MouseHide(k_);
  const std::string date_text = DateText(date_.month, date_.day, date_.year);
  kit::DrainKeys(k_);
  kit::SetTextWindow(k_);
  // A new note is taken before the text window is narrowed; the other commands start in a cleared
  // window of rows 16 to 25.
  if (pending == Pending::kNew) PostNote(date_text);
  kit::SetTextWindow(k_, kMessageTop, kMessageBottom);
  Plain();
  kit::ClearWindow(k_);
  switch (pending) {
    case Pending::kDate:
      ShowDateNotes(date_text);
      break;
    case Pending::kAll:
      BrowseAllNotes();
      // BrowseAllNotes refreshes today_has_note_ after deleting. If it is false, even from before,
      // CommandLoop returns kFullDraw and the clearing below is skipped.
      if (!today_has_note_) return true;
      break;
    case Pending::kList:
      ListNoteDates();
      break;
    default:
      break;
  }
  Plain();
  kit::ClearWindow(k_);
  if (kit::MousePresent(k_)) {
    kit::MouseMoveTo(k_, mouse_.x_px, mouse_.y_px);
    kit::MouseShow(k_);
  }
  kit::Locate(k_, 17, 1, 0);
  return false;
}

void NotePad::MoveDate(std::uint8_t scan) {
  kit::MouseHide(k_);
  SelectedDate& d = date_;
  const int days = DaysInMonth(d.month, d.year);
  namespace s = pc::scan;
  switch (scan) {
    case s::kUp:
      if (d.day > 7) d.day -= 7;
      break;
    // Weeks stay inside the month: with 30 days, 23 goes to 30 but 24 stays.
    case s::kDown:
      if (d.day + 7 <= days) d.day += 7;
      break;
    case s::kLeft:
      if (d.day > 1) {
        --d.day;
      } else if (d.month > 1 || d.year > kFirstYear) {
        // DrawMonth clears nothing, so without a fresh frame the sixth week of the old month could
        // stay below a shorter one.
        DrawFrame();
        if (d.month > 1) {
          --d.month;
        } else {
          d.month = 12;
          --d.year;
        }
        // Set after month and year, which both decide the length: left from 1 March 2024 gives 29
        // February.
        d.day = DaysInMonth(d.month, d.year);
      }
      break;
    case s::kRight:
      if (d.day < days) {
        ++d.day;
      } else if (d.month < 12 || d.year < kLastYear) {
        DrawFrame();
        if (d.month < 12) {
          ++d.month;
        } else {
          d.month = 1;
          ++d.year;
        }
        d.day = 1;
      }
      break;
    case s::kPgUp:
    case s::kPgDn:
      if (scan == s::kPgUp && d.month > 1) {
        --d.month;
      } else if (scan == s::kPgUp && d.year > kFirstYear) {
        d.month = 12;
        --d.year;
      } else if (scan == s::kPgDn && d.month < 12) {
        // Only the step into a new year is capped: December 2100 stays, while the right arrow goes
        // on to kLastYear.
        ++d.month;
      } else if (scan == s::kPgDn && d.year < kLastPageDownYear) {
        d.month = 1;
        ++d.year;
      }
      // The shortened day is not restored: 31 January 2023 becomes 28 February, then 28 March.
      d.day = std::min(d.day, DaysInMonth(d.month, d.year));
      DrawFrame();
      break;
    default:
      break;
  }
  DrawMonth();
  if (kit::MousePresent(k_)) {
    kit::WaitForRelease(k_);
    kit::MouseShow(k_);
  }
  kit::SetTextWindow(k_);
  DrawNoteIndicator(false);
}

}  // namespace calendar
