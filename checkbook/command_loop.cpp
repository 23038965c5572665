// SPDX-License-Identifier: MIT
// The register's command loop: keys and clicks, moving through the window, delete, and the
// balances kept current on the screen as they are recalculated.
#include <array>
#include <cstdint>
#include <utility>

#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "checkbook/screen_tables.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"

namespace checkbook {
namespace {

// The moves, by the extended keys' scan codes.
constexpr std::array<std::pair<std::uint8_t, kit::ListStep>, 4> kMoves{
    {{pc::scan::kUp, kit::ListStep::kLineUp},
     {pc::scan::kDown, kit::ListStep::kLineDown},
     {pc::scan::kPgUp, kit::ListStep::kPageUp},
     {pc::scan::kPgDn, kit::ListStep::kPageDown}}};

constexpr std::size_t kReplyRoom = 3;

std::optional<pc::KeyCode> RegisterSpot(int row, int column) {
  if (auto move = kit::CommandAt(kMoveKeys, row, column)) return move;
  return kit::CommandAt(kCommandKeys, row, column);
}

}  // namespace

// The body is empty because Command does all the work; the loop ends at the first Next::kLeave.
void Checkbook::CommandLoop() {
  while (Command(kit::WaitKeyOrHotSpot(k_, RegisterSpot)) == Next::kStay) {
  }
}

// Moves are tried first. Navigate takes only keys without a character, so it can't swallow a
// command letter, and an extended key it refuses matches no letter and ends in the beep.
Checkbook::Next Checkbook::Command(pc::KeyCode key) {
  if (Navigate(key)) return Next::kStay;
  const char letter = kit::UpperAscii(static_cast<char>(key.ch));
  if (letter == 'C') {
    // Change and delete need a record under the bar. Insert has no such check, as on the bottom
    // line it adds at the end.
    if (window_.OnBottomLine()) {
      kit::Beep(k_);
      return Next::kStay;
    }
    ChangeEntry();
  } else if (letter == 'I') {
    InsertEntry();
  } else if (letter == 'D') {
    if (window_.OnBottomLine())
      kit::Beep(k_);
    else
      DeleteEntry();
  } else if (letter == 'A') {
    // The editor clears the whole screen and draws down to row 25, so all 25 rows are kept here,
    // one more than the pop-up menus save.
    std::vector<std::uint16_t> screen(25 * 80);
    kit::SaveRegion(k_, 1, 1, 25, 80, screen);
    CategoryEditor();
    kit::RestoreRegion(k_, 1, 1, 25, 80, screen);
  } else if (letter == 'B' || key.ch == pc::key::kEsc.ch) {
    // Both keys leave the program; B only goes through balancing first.
    if (letter == 'B') BalancingMode();
    Slot(kLabel);
    ClearHelp();
    Slot(kTitle);
    kit::Say(k_, 22, 4, "                Returning to Main Menu.  Please Wait !");
    return Next::kLeave;
  } else {
    kit::Beep(k_);
  }
  return Next::kStay;
}

// Fills the rows from the record at window_.top and stops at the register's end. With 30 records
// and top at 19, rows 1 to 12 get records 19 to 30 and loaded is 12. An empty register leaves
// loaded at 0, and rows past loaded keep stale contents.
void Checkbook::LoadWindow() {
  window_.loaded = 0;
  for (int i = 1; i <= kWindowRows && window_.RecordAt(i) <= register_.Count(); ++i) {
    window_.Row(i) = register_.Read(window_.RecordAt(i));
    window_.loaded = i;
  }
}

bool Checkbook::Navigate(pc::KeyCode key) {
  // Keypad digits share their scan codes with the arrows, so a key that gives a character must not
  // be matched by scan code.
  if (key.ch != 0) return false;
  for (const auto& [scan, step] : kMoves) {
    if (key.scan != scan) continue;
    Scroll(step);
    return true;
  }
  return false;
}

void Checkbook::Scroll(kit::ListStep step) {
  kit::Scroll(k_, window_, step, register_.Count(),
              {[this] { LoadWindow(); }, [this] { DrawRows(); },
               [this](int row, bool highlighted) { DrawRow(row, highlighted); }});
}

std::string Checkbook::AskLine(int row, std::string_view question, std::size_t room) {
  // Blanks columns 4 to 75 first, so a rejected reply is gone when the question is asked again.
  kit::Say(k_, row, 4, std::string(72, ' '));
  kit::Locate(k_, row, 4);
  return kit::ReadLine(k_, question, room);
}

void Checkbook::DeleteEntry() {
  Slot(kLabel);
  ClearHelp();
  kit::Say(k_, 22, 4, "Deleting this entry:");
  bool yes = false;
  for (;;) {
    const std::string reply =
        kit::UpperAscii(AskLine(23, "Are you sure you want to delete this (Y/N)?", kReplyRoom));
    // Enter alone counts as no; other replies repeat the question.
    if (reply.empty() || reply == "N") break;
    if (reply == "Y") {
      yes = true;
      break;
    }
  }
  if (yes) {
    try {
      FailuresThrow failures(k_);
      register_.Delete(window_.CurrentRecord());
    } catch (const kit::ServiceError& e) {
      ReportFailure("Not deleted", e);
      // Skips the reload and the recalculation after a failed delete.
      yes = false;
    }
  }
  if (yes) {
    // The reload must come before Recalculate, which takes the range of visible records from
    // window_.top and window_.loaded.
    LoadWindow();
    DrawRows();
    Recalculate();
  }
  DrawHelp();
}

// Recalculates from the current record on. The register reports each new balance through the
// callback, which updates the window's copy as well as the screen.
void Checkbook::Recalculate() {
  const long first = window_.top, last = window_.top + window_.loaded - 1;
  try {
    FailuresThrow failures(k_);
    register_.Recalculate(window_.CurrentRecord(), [&](long record, float balance) {
      // Records outside the window have no row to update. With top 20 and 12 rows loaded, 20 to 31
      // pass, and record 25 goes to row 6.
      if (record < first || record > last) return;
      const int i = static_cast<int>(record - first) + 1;
      window_.Row(i).balance = balance;
      PutBalance(i);
      DrawFreeMemory();
    });
  } catch (const kit::ServiceError& e) {
    ReportFailure("Balances stopped", e);
  }
}

void Checkbook::ReportFailure(std::string_view step, const kit::ServiceError& e) {
  // Below the register window, where the questions are asked; the key puts the help back.
  Plain();
  kit::Say(k_, 22, 4, std::string(72, ' '));
  kit::Say(k_, 23, 4, std::string(72, ' '));
  Slot(kTitle);
  // Cut to the 72 columns blanked above, so a long message stays inside the frame line.
  kit::Say(k_, 22, 4, (std::string(step) + ": " + e.what()).substr(0, 72));
  Slot(kLabel);
  kit::Say(k_, 23, 4, "Press any key.");
  kit::Beep(k_);
  kit::WaitKey(k_);
  Slot(kLabel);
  ClearHelp();
  DrawHelp();
}

}  // namespace checkbook
