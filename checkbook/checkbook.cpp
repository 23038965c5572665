// SPDX-License-Identifier: MIT
// Start-up, opening the register, and the way out. The error policy is beep-and-go-on, except
// that a register that cannot be opened ends the run: its entries would never be stored.
#include "checkbook/checkbook.h"

#include <algorithm>

#include "checkbook/balance_file.h"
#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "checkbook/register_blocks.h"
#include "kit/console/data_lock.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "kit/frame/frame.h"
#include "kit/mouse/mouse.h"

namespace checkbook {

kit::RunResult Checkbook::Run() {
  return kit::RunProgram(k_, [this] {
    k_.Files().RecordHistoryAs("check");  // every change goes into .history/ first
    k_.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
    kit::MouseInit(k_);
    kit::MouseCursorInverted(k_);
    // Monochrome unless CONFIG.IFO says otherwise, so a missing or short file leaves B&W.
    kit::FillSchemeFromConfig(k_, scheme_, {"", "", "B&W", ""});
    OpenRegister();
    const std::optional<kit::ServiceError> unmended = MendBalances();
    LoadWindow();
    DrawMainScreen();
    window_.current = window_.loaded + 1;
    DrawRows();
    DrawHelp();
    if (unmended) ReportFailure("Balances not mended", *unmended);
    CommandLoop();
    Leave();
  });
}

void Checkbook::OpenRegister() {
  if (!kit::FileExists(k_, std::string(kAccountFile)))
    EndWithMessage("MONEY.FIL is missing: it names the register file and the account title.");
  account_ = ReadAccount(k_);
  if (account_.register_name.empty()) EndWithMessage("MONEY.FIL names no register file.");
  // Held to the end of the run: a second register or an import is refused meanwhile.
  kit::HoldDataLock(k_, lock_, account_.register_name);
  // What a replace cut short by a crash, a signal or a power loss left, for every file the
  // register replaces, and a record move of the register cut short by a kill.
  k_.Files().RecoverAtStart(account_.register_name, kCompactionWorkName);
  if (const std::optional<std::string> balance = BalanceFileName(account_.register_name))
    k_.Files().RecoverAtStart(*balance);
  k_.Files().RecoverAtStart(AccountListName(account_.register_name));
  try {
    FailuresThrow failures(k_);
    register_.Open(account_.register_name);
  } catch (const kit::ServiceError& e) {
    EndWithMessage(e.what(), "The register file cannot be opened.");
  }
  // The last twelve records and the bottom-of-file line fill the window.
  window_.top = std::max(register_.Count() - 11, 1L);
}

std::optional<kit::ServiceError> Checkbook::MendBalances() {
  try {
    FailuresThrow failures(k_);
    register_.MendBalances();
    return std::nullopt;
  } catch (const kit::ServiceError& e) {
    return e;
  }
}

void Checkbook::EndWithMessage(const std::string& text, std::string_view what_failed) {
  Plain();
  kit::ClearWindow(k_);
  Slot(kTitle);
  if (!what_failed.empty()) kit::PutLine(k_, what_failed);
  for (const std::string& row : kit::ReportRows(text)) kit::PutLine(k_, row);
  Plain();
  kit::PutLine(k_, "Nothing was written. Press any key.");
  kit::WaitKey(k_);
  k_.Files().CloseAll();
  throw kit::ProgramEnd(1, text);
}

void Checkbook::Leave() {
  // The screen stays as it is: the menu shell takes it over.
  try {
    FailuresThrow failures(k_);
    // In the colour last set, over the leaving message.
    if (register_.NeedsCompaction()) kit::Say(k_, 22, 4, "Cleaning Up. . ." + std::string(45, ' '));
    register_.CloseAtExit();
  } catch (const kit::ServiceError& e) {
    // The register keeps its surplus bytes; the user is told which file failed and why.
    kit::Beep(k_);
    k_.Files().CloseAll();
    throw kit::ProgramEnd{1, e.what()};
  }
  k_.Files().CloseAll();
}

kit::ColourScheme CheckbookScheme() {
  return kit::ColourScheme(
      {{3, 7}, {11, 7}, {12, 7}, {14, 7}, {15, 7}, {10, 7}, {6, 7}, {1, 7}, {4, 0}});
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return Checkbook(machine, std::move(command_line)).Run();
}

}  // namespace checkbook
