// SPDX-License-Identifier: MIT
#pragma once
// The checkbook register's program-wide state and its routines; each concern lives in its own
// file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checkbook/categories.h"
#include "checkbook/checkbook.h"
#include "checkbook/record.h"
#include "checkbook/register_file.h"
#include "kit/console/data_lock.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/frame/frame.h"

namespace checkbook {

inline constexpr int kWindowRows = 13;
inline constexpr int kFirstWindowRow = 7;  // screen row of window row 1

// The 13-row window on the register (window rows from 1; the row after the last loaded record
// is the bottom-of-file line).
struct RegisterWindow {
  long top = 1;     // record shown in window row 1
  int loaded = 0;   // window rows holding records
  int current = 1;  // window row of the highlight, 1 to loaded + 1
  std::array<Record, kWindowRows> rows{};

  Record& Row(int i) { return rows[static_cast<std::size_t>(i - 1)]; }
  long RecordAt(int i) const { return top + i - 1; }
  long CurrentRecord() const { return RecordAt(current); }
  bool OnBottomLine() const { return current > loaded; }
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
  void ClearHelp();
  void DrawFreeMemory();
  void MoveHighlight(int j);
  void PutBalance(int i);
  void Slot(int slot) { kit::SetColour(k_, scheme_[slot], 0); }
  void Say(int row, int column, std::string_view text);

  // command_loop.cpp
  enum class Next { kStay, kLeave };
  void CommandLoop();
  Next Command(const std::string& key);
  void LoadWindow();
  bool Navigate(const std::string& key);  // false for a key that is no move
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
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
