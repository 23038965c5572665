// SPDX-License-Identifier: MIT
// Balancing mode: the cleared sum as the bank balance, and "+" to flip a record's cleared mark.
#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "checkbook/screen_tables.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"

namespace checkbook {
namespace {

// A spot listed in both tables gives the move, as the move table is asked first.
std::optional<pc::KeyCode> BalanceSpot(int row, int column) {
  if (auto move = kit::CommandAt(kMoveKeys, row, column)) return move;
  return kit::CommandAt(kBalanceKeys, row, column);
}

}  // namespace

void Checkbook::ShowBankBalance(float sum) {
  Slot(kPrompt);
  kit::Say(k_, 22, 69, FigureText(sum, kBankPicture));
}

// Reads the cleared sum once, then keeps it current by adding or taking off each flipped amount
// instead of reading the register again. If that first read fails, the mode ends before any label
// is drawn.
void Checkbook::BalancingMode() {
  float sum = 0;
  try {
    FailuresThrow failures(k_);
    sum = register_.ClearedSum();
  } catch (const kit::ServiceError& e) {
    ReportFailure("No bank balance", e);
    return;
  }
  Slot(kLabel);
  kit::Say(k_, 23, 4, "Mark outstanding entries with +     Press ESC when finished            ");
  Slot(kBankLabel);
  kit::Say(k_, 22, 56, "Bank balance: ");
  ShowBankBalance(sum);
  kit::DrawCommands(k_, kBalanceKeys, {scheme_[kKey], 0, scheme_[kKey], 0});

  for (;;) {
    const pc::KeyCode key = kit::WaitKeyOrHotSpot(k_, BalanceSpot);
    if (key.ch == '+') {
      // The bar can stand below the last record, where there is nothing to mark.
      if (window_.OnBottomLine()) {
        kit::Beep(k_);
        continue;
      }
      // A reference into the window, so the new mark is already in the row that the scroll below
      // redraws.
      Record& r = window_.Row(window_.current);
      if (r.IsCleared()) {
        r.cleared = ' ';
        // Money paid out is stored negative: with a sum of 500.00, marking a check of -20.00 gives
        // 480.00, and unmarking it gives 500.00 again.
        sum = sum - r.amount;
      } else {
        r.cleared = kClearedMark;
        sum = sum + r.amount;
      }
      {
        const kit::HistoryOperation marking(k_.Files(), "cleared");
        register_.Write(window_.CurrentRecord(), r);
      }
      ShowBankBalance(sum);
      Scroll(kit::ListStep::kLineDown);
    } else if (key.ch == pc::key::kEsc.ch) {
      Slot(kLabel);
      ClearHelp();
      DrawHelp();
      return;
    } else if (!Navigate(key)) {
      kit::Beep(k_);
    }
  }
}

}  // namespace checkbook
