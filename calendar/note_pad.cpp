// SPDX-License-Identifier: MIT
// Start-up, the main loop and the way out. The calendar has no error policy of its own: a
// failing file operation ends the run with a report once the terminal is back.
#include "calendar/calendar.h"
#include "calendar/dates.h"
#include "calendar/note_file.h"
#include "calendar/program.h"
#include "kit/console/data_lock.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/mouse/mouse.h"

namespace calendar {

NotePad::NotePad(pc::Machine& machine, std::string command_line)
    : k_(machine, std::move(command_line)) {}

kit::RunResult NotePad::Run() {
  return kit::RunProgram(k_, [this] {
    k_.Files().RecordHistoryAs("calendar");  // every change goes into .history/ first
    kit::Locate(k_, 1, 1, 0);
    const bool date_shown = ReadSystemDate();
    if (!kit::LaunchTokenMatches(k_)) {
      kit::Refuse(k_, kit::kRefusalText, false);
      return;
    }
    if (!date_shown)
      throw kit::ProgramEnd{1, "the system date " + kit::TodayText(k_) + " is outside the years " +
                                   std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) +
                                   " that the calendar shows"};
    // Held for the whole run: a second calendar or an import would change the notes underneath.
    kit::HoldDataLock(k_, lock_, kNoteFileName);
    kit::FillSchemeFromConfig(k_, scheme_);
    kit::SetTextMode(k_);
    kit::Locate(k_, 1, 1, 0);
    TidyAfterInterruptedRewrite(k_);
    kit::MouseInit(k_);
    kit::MouseCursorInverted(k_);
    MainLoop();
    // The way out: pointer hidden, the whole screen cleared.
    kit::MouseHide(k_);
    kit::SetTextWindow(k_);
    Plain();
    kit::ClearWindow(k_);
  });
}

bool NotePad::ReadSystemDate() {
  const std::string today = kit::TodayText(k_);
  date_.month = static_cast<int>(kit::NumberValue(today.substr(0, 2)));
  date_.day = static_cast<int>(kit::NumberValue(today.substr(3, 2)));
  date_.year = static_cast<int>(kit::NumberValue(today.substr(6, 4)));
  // A longer text has a year of five digits, of which only four were read.
  return today.size() == kDateTextLength && date_.year >= kFirstYear && date_.year <= kLastYear;
}

void NotePad::MainLoop() {
  do FullDraw();
  while (CommandLoop() == Next::kFullDraw);
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return NotePad(machine, std::move(command_line)).Run();
}

}  // namespace calendar
