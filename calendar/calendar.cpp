/*
 * Runs one pass of start-up work on a machine and hands back the kit's result. Every step works on
 * the one kit context and runs inside kit::RunProgram, so a failed launch token check ends the run
 * by returning from the lambda, before the colour scheme or the mouse is touched.
 */
#include "calendar/calendar.h"

#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/context/context.h"
#include "kit/mouse/mouse.h"

namespace calendar {
namespace {

struct SelectedDate {
  int month = 1;
  int day = 1;
  int year = 1980;
};

class Calendar {
 public:
  Calendar(pc::Machine& machine, std::string command_line) : k_(machine, std::move(command_line)) {}

  kit::RunResult Run() {
    return kit::RunProgram(k_, [this] {
      kit::Locate(k_, 1, 1, 0);
      ReadSystemDate();
      if (!kit::LaunchTokenMatches(k_)) {
        kit::Refuse(k_, kit::kRefusalText, false);
        return;
      }
      kit::FillSchemeFromConfig(k_, scheme_);
      kit::MouseInit(k_);
      kit::MouseCursor(k_, -2, -2);
      // The way out: pointer hidden, the whole screen cleared.
      kit::MouseHide(k_);
      kit::SetTextWindow(k_);
      kit::ClearWindow(k_);
    });
  }

 private:
  // Cuts the parts out by fixed position: "03-15-2024" gives month 3, day 15 and year 2024. A text
  // shorter than six characters would make the last substr throw.
  void ReadSystemDate() {
    const std::string today = kit::TodayText(k_);
    date_.month = static_cast<int>(kit::NumberValue(today.substr(0, 2)));
    date_.day = static_cast<int>(kit::NumberValue(today.substr(3, 2)));
    date_.year = static_cast<int>(kit::NumberValue(today.substr(6, 4)));
  }

  kit::Context k_;
  kit::ColourScheme scheme_ = kit::StandardScheme(16);
  SelectedDate date_;
};

}  // namespace

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return Calendar(machine, std::move(command_line)).Run();
}

}  // namespace calendar
