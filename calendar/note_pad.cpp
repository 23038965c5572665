// SPDX-License-Identifier: MIT
// Start-up, the main loop and the way out. The calendar has no error policy of its own: a
// failing file operation ends the run with a report once the terminal is back.
#include "calendar/calendar.h"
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
    kit::Locate(k_, 1, 1, 0);
    ReadSystemDate();
    if (!kit::LaunchTokenMatches(k_)) {
      kit::Refuse(k_, kit::kRefusalText, false);
      return;
    }
    // Held for the whole run: a second calendar or an import would change the notes underneath.
    kit::HoldDataLock(k_, lock_, kNoteFileName);
    kit::FillSchemeFromConfig(k_, scheme_);
    kit::SetTextMode(k_);
    kit::Locate(k_, 1, 1, 0);
    TidyAfterInterruptedRewrite(k_);
    kit::MouseInit(k_);
    kit::MouseCursor(k_, -2, -2);
    MainLoop();
    // The way out: pointer hidden, the whole screen cleared.
    kit::MouseHide(k_);
    kit::SetTextWindow(k_);
    Plain();
    kit::ClearWindow(k_);
  });
}

void NotePad::ReadSystemDate() {
  const std::string today = kit::TodayText(k_);
  date_.month = static_cast<int>(kit::NumberValue(today.substr(0, 2)));
  date_.day = static_cast<int>(kit::NumberValue(today.substr(3, 2)));
  date_.year = static_cast<int>(kit::NumberValue(today.substr(6, 4)));
}

void NotePad::MainLoop() {
  do FullDraw();
  while (CommandLoop() == Next::kFullDraw);
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return NotePad(machine, std::move(command_line)).Run();
}

}  // namespace calendar
