// Start-up, the main loop and its error policy: a failing file or device operation closes every
// file and starts the main loop again from the mouse preparation.
#include <algorithm>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/mouse/mouse.h"
#include "phone/modem/modem.h"
#include "phone/program.h"

namespace phone {

PhoneBook::PhoneBook(pc::Machine& machine, std::string command_line)
    : k_(machine, std::move(command_line)) {}

kit::RunResult PhoneBook::Run() {
  return kit::RunProgram(k_, [this] {
    // Held for the whole run, dialing included: a second phone book or an import is refused
    // meanwhile.
    kit::HoldDataLock(k_, lock_, kDirectoryName);
    if (FileExists(kOldDirectoryName)) ConvertOldPhoneBook();
    if (!kit::LaunchTokenMatches(k_)) {
      kit::Refuse(k_, kit::kRefusalText, false);
      return;
    }
    kit::FillSchemeFromConfig(k_, scheme_);
    LoadModemSettings(k_, modem_);
    RunMainLoop();
    // The way out: pointer hidden, files closed, screen cleared.
    kit::MouseHide(k_);
    k_.Files().CloseAll();
    kit::ClearWindow(k_);
  });
}

void PhoneBook::RunMainLoop() {
  for (;;) {
    try {
      kit::MouseInit(k_);
      kit::MouseCursor(k_, -2, -2);
      k_.SetErrorPolicy(kit::ErrorPolicy::kRestartMainLoop);
      MainLoop();
      return;
    } catch (const kit::ServiceError& e) {
      CloseAfterFailure();
      // A failure that comes back before any input would restart forever without a word.
      if (++failures_without_input_ >= 2 && !ReportRepeatedFailure(e)) return;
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

bool PhoneBook::ReportRepeatedFailure(const kit::ServiceError& e) {
  kit::MouseHide(k_);
  Plain();
  ClearMessageLine();
  std::string text = std::string(e.what()) + "  (ESC) leaves, any other key tries again";
  text.resize(std::min<std::size_t>(text.size(), 80));
  Slot(kWarning);
  Say(21, 1, text);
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
        DrawBox(4, 21, 20, 56);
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
