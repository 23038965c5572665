// SPDX-License-Identifier: MIT
#pragma once
// The checkbook register's program-wide state and its routines; each concern lives in its own
// file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checkbook/categories.h"
#include "checkbook/checkbook.h"
#include "checkbook/record.h"
#include "checkbook/register_file.h"
#include "kit/console/commands.h"
#include "kit/console/data_lock.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/frame/frame.h"
#include "kit/list/list_window.h"

namespace checkbook {

inline constexpr int kWindowRows = 13;
inline constexpr int kFirstWindowRow = 7;  // screen row of window row 1

// The 13-row window on the register; the row after the last loaded record is the
// bottom-of-file line.
struct RegisterWindow : kit::ListWindow {
  RegisterWindow() : kit::ListWindow{kWindowRows} {}
  std::array<Record, kWindowRows> rows{};

  Record& Row(int i) { return rows[static_cast<std::size_t>(i - 1)]; }
};

// A number through its picture; "%" and asterisks filling the field when it does not fit or is
// no number at all, so a clipped figure never shows a wrong amount.
std::string FigureText(float value, std::string_view picture);

// The masked date field: month, day and two-digit year at the cursor, with "-" between them.
// `text` holds six characters (or is empty); `exit_code` comes back 0 (go on), 1 (back) or
// 2 (escape).
void DateIn(kit::Context& k, std::string& text, int& exit_code, std::uint8_t attribute);

class Checkbook {
 public:
  Checkbook(pc::Machine& machine, std::string command_line)
      : k_(machine, std::move(command_line)) {}
  kit::RunResult Run();

 private:
  // checkbook.cpp: start-up, opening the register, and the way out.
  void OpenRegister();
  std::optional<kit::ServiceError> MendBalances();  // the failure, reported once drawn
  // `text` on the screen whole, under `what_failed`, and as the run's report.
  [[noreturn]] void EndWithMessage(const std::string& text, std::string_view what_failed = {});
  void Leave();

  // main_screen.cpp
  void DrawMainScreen();
  void DrawRow(int i, bool highlight);
  void DrawRows();
  void DrawHelp();
  // One row of the help box: the lead text, then the labels of the row's table.
  void HelpRow(std::string_view lead, std::span<const kit::Command<>> keys,
               const kit::CommandColours& colours);
  void ClearHelp();
  void DrawFreeMemory();
  void PutBalance(int i);
  void Slot(checkbook::Slot slot) { kit::SetColour(k_, scheme_[slot], 0); }
  void Plain() { kit::SetColour(k_, kit::kPlainText); }
  void Inverse() { kit::SetColour(k_, kit::kInverseText); }
  void Bright() { kit::SetColour(k_, kit::kBrightText); }

  // command_loop.cpp
  enum class Next { kStay, kLeave };
  void CommandLoop();
  Next Command(pc::KeyCode key);
  void LoadWindow();
  bool Navigate(pc::KeyCode key);  // false for a key that is no move
  void Scroll(kit::ListStep step);
  void DeleteEntry();
  void Recalculate();
  void ReportFailure(std::string_view step, const kit::ServiceError& e);
  std::string AskLine(int row, std::string_view question, std::size_t room);

  // entry.cpp
  void ChangeEntry();
  void InsertEntry();
  void EnterTransaction();
  char TypeMenu();
  Category CategoryMenu(bool income);
  // A menu line in the menu colour with its letter part in the menu-letter colour.
  void MenuLine(int row, int column, std::string_view before, std::string_view letter,
                std::string_view after);
  void Prompt(std::string_view text);

  // balancing.cpp
  void BalancingMode();
  void ShowBankBalance(float sum);

  // category_editor.cpp
  void CategoryEditor();
  void DrawCategoryScreen(const CategoryList& list);
  bool AskToSave();

  kit::Context k_;
  kit::DataLock lock_;
  kit::ColourScheme scheme_ = CheckbookScheme();
  Account account_;
  RegisterFile register_{k_};
  RegisterWindow window_;
};

}  // namespace checkbook
