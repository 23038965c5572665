// SPDX-License-Identifier: MIT
// Option 5: the page's applications on the first parallel printer, one page of 66 lines.
#include <array>

#include "kit/console/keyboard.h"
#include "kit/console/printer.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "pageedit/print_layout.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

const std::string kEsc = "\x1B";
constexpr int kPrinter = 1;

}  // namespace

void PageEditor::PrintEntries() {
  kit::WaitForRelease(k_);
  TitleDialogBox();
  kit::SayRuns(k_, 15, 21,
               {{"Set printer press <"}, {"ENTER", scheme_[kKeyNameSlot]}, {"> when ready."}});
  StatusBar(6, "Set paper top edge at top edge of print head.    Press ESC to Abort.");
  const std::string key =
      WaitUpperKey({{15, 40, "ENTER", pc::key::Letter(' ')}, {18, 34, "    ", pc::key::kEsc}});
  Plain();
  if (key == kEsc) return;
  do {
    Slot(kWarningSlot);
    kit::Say(k_, 15, 21, "Printer is not ready. Please Check !!");
    if (kit::PolledEsc(k_)) return;
    // A tick between tests, so waiting for the printer neither spins nor blocks on the keyboard.
    kit::TickDelay(k_, 1);
  } while (!kit::PrinterReady(k_, kPrinter));
  Slot(kKeySlot);
  kit::Say(k_, 15, 21, "     Printing.   Please Wait !!      ");
  ClearStatusBar();
  PrintPage();
}

void PageEditor::PrintPage() {
  std::vector<PrintEntry> rows;
  for (int n = 1; n <= kEntries; ++n) {
    const Entry& e = At(n);
    rows.push_back({n, e.title, e.drive, e.directory, e.run_file, e.code});
  }
  for (const std::string& line : PrintedPage(page_title_, kit::TodayText(k_), rows))
    kit::PrintLine(k_, line);
}

}  // namespace pageedit
