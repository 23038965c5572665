// SPDX-License-Identifier: MIT
// Start-up, the main loop and its error policy: a failing file or device operation closes every
// file and starts the main loop again from the mouse preparation.
#include <algorithm>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/draw/draw.h"
#include "kit/frame/frame.h"
#include "kit/mouse/mouse.h"
#include "phone/modem/modem.h"
#include "phone/program.h"

namespace phone {

PhoneBook::PhoneBook(pc::Machine& machine, std::string command_line)
    : k_(machine, std::move(command_line)) {}

kit::RunResult PhoneBook::Run() {
  return kit::RunProgram(k_, [this] {
    k_.Files().RecordHistoryAs("phone");  // every change goes into .history/ first
    // Held for the whole run, dialing included: a second phone book or an import is refused
    // meanwhile.
    kit::HoldDataLock(k_, lock_, kDirectoryName);
    // What a replace cut short by a crash, a signal or a power loss left behind, and a record
    // move cut short by a kill.
    k_.Files().RecoverAtStart(kDirectoryName, kWorkName);
    k_.Files().RecoverAtStart(kModemFileName);
    if (FileExists(kOldDirectoryName)) ConvertOldPhoneBook();
    if (!kit::LaunchTokenMatches(k_)) {
      kit::Refuse(k_, kit::kRefusalText, false);
      return;
    }
    kit::FillSchemeFromConfig(k_, scheme_);
    LoadModemSettings(k_, modem_);
    const std::string failure = RunMainLoop();
    // The way out: pointer hidden, files closed, screen cleared.
    kit::MouseHide(k_);
    k_.Files().CloseAll();
    kit::ClearWindow(k_);
    if (!failure.empty()) throw kit::ProgramEnd{kExitAfterFailure, failure};
  });
}

std::string PhoneBook::RunMainLoop() {
  for (;;) {
    try {
      kit::MouseInit(k_);
      kit::MouseCursorInverted(k_);
      k_.SetErrorPolicy(kit::ErrorPolicy::kRestartMainLoop);
      MainLoop();
      return {};
    } catch (const kit::ServiceError& e) {
      CloseAfterFailure();
      // Every failure is told, with the file and the reason: a silent restart would look as if
      // the command had worked.
      if (!ReportFailure(e)) return e.what();
    }
  }
}

void PhoneBook::CloseAfterFailure() {
  // Each close takes its file off the table before it can fail, so this ends.
  for (;;) {
    try {
      k_.Files().CloseAll();
      return;
    } catch (const kit::ServiceError&) {
    }
  }
}

bool PhoneBook::ReportFailure(const kit::ServiceError& e) {
  kit::MouseHide(k_);
  Plain();
  ClearMessageLine();
  kit::Say(k_, 22, 1, std::string(80, ' '));
  // The reason on rows of its own, whole, ending above the choice: the file and the host's words
  // may take more than a row.
  Slot(kWarning);
  const std::vector<std::string> rows = kit::ReportRows(e.what());
  int row = 22 - static_cast<int>(rows.size());
  for (const std::string& text : rows) kit::Say(k_, row++, 1, text);
  kit::Say(k_, 22, 1, "(ESC) leaves, any other key tries again");
  return kit::WaitKey(k_) != "\x1B";
}

void PhoneBook::MainLoop() {
  for (;;) {
    OpenDirectory();
    LoadPage();
    kit::SetTextMode(k_);
    ShowListEnd();
    const Next next = BrowseLoop();
    CompactDirectory();
    switch (next) {
      case Next::kLeave:
        return;
      case Next::kLocate:
      case Next::kPrint:
        kit::MouseHide(k_);
        ShowChosen(next == Next::kPrint ? 'P' : 'L');
        Slot(kFrame);
        kit::DrawBox(k_, 4, 21, 20, 56, kit::BoxLines::kDouble);
        DrawSearchForm();
        LocateOrPrint(next == Next::kPrint);
        break;
      case Next::kSort:
        kit::MouseHide(k_);
        ShowChosen('S');
        SortDirectory();
        break;
    }
  }
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return PhoneBook(machine, std::move(command_line)).Run();
}

}  // namespace phone
