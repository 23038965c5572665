// SPDX-License-Identifier: MIT
// The category editor: the account's 4 deposit and 17 withdraw names and codes, edited in place
// and saved to the account's own list on request.
#include <vector>

#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "kit/console/commands.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/editline/editline.h"
#include "kit/editline/exit_codes.h"

namespace checkbook {
namespace {

constexpr int kNameColumn = 36, kCodeColumn = 61;
constexpr int kFields = 2 * (kDepositCategories + kWithdrawCategories);
constexpr std::size_t kTitleRoom = 34;  // from column 10 up to the column heads
constexpr kit::FieldStyle kFieldStyle{.exit_attribute = 0x70, .edit_attribute = 0x70};

// The bracket left of the letters, top to bottom from row 4.
constexpr std::string_view kBracket =
    "\xDA\xC3\xC5\xC0\xDA\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC5\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC0";

// Field f (from 0): deposit name 1, deposit code 1, ..., withdraw code 17.
Category& CategoryOf(CategoryList& list, int f) {
  const int c = f / 2;
  return c < kDepositCategories ? list.deposit[static_cast<std::size_t>(c)]
                                : list.withdraw[static_cast<std::size_t>(c - kDepositCategories)];
}
int RowOf(int f) {
  const int c = f / 2;
  return c < kDepositCategories ? c + 4 : c - kDepositCategories + 8;
}

}  // namespace

void Checkbook::DrawCategoryScreen(const CategoryList& list) {
  kit::SetTextWindow(k_);
  kit::SetColour(k_, 7, 0);
  kit::ClearWindow(k_);
  kit::SetColour(k_, 15, 0);
  Say(2, 10, account_.title.substr(0, kTitleRoom));
  kit::SetColour(k_, 7, 0);
  Say(2, 44, "Category           Code");
  Slot(kKey);
  Say(3, 10, "\xDA" + std::string(48, '\xC4') + "\xC2" + std::string(11, '\xC4') + "\xBF");
  for (int row = 4; row <= 24; ++row)
    Say(row, 10, "\xB3" + std::string(48, ' ') + "\xB3" + std::string(11, ' ') + "\xB3");
  Say(25, 10, "\xC0" + std::string(48, '\xC4') + "\xC1" + std::string(11, '\xC4') + "\xD9");
  for (int row = 4; row <= 24; ++row) {
    const int letter = row <= 7 ? row - 4 : row - 8;
    kit::SetColour(k_, 15, 0);
    Say(row, 33, std::string(1, static_cast<char>('A' + letter)));
    kit::SetColour(k_, 7, 0);
    kit::PutText(k_, ">");
    Slot(kFiller);
    Say(row, 32, kBracket.substr(static_cast<std::size_t>(row - 4), 1));
  }
  Say(6, 12, std::string(20, '\xC4'));
  Say(16, 12, std::string(20, '\xC4'));
  kit::SetColour(k_, 15, 0);
  Say(5, 12, "Deposit Categories");
  Say(15, 12, "Withdraw Categories");
  kit::DrawLabel(k_, 20, 15, "Press (ESC)", {7, 0, scheme_[kKey], 0});
  kit::SetColour(k_, 7, 0);
  Say(21, 14, "when finished.");
  kit::SetColour(k_, 0, 7);
  CategoryList shown = list;
  for (int f = 0; f < kFields; ++f) {
    const Category& c = CategoryOf(shown, f);
    Say(RowOf(f), f % 2 == 0 ? kNameColumn : kCodeColumn, f % 2 == 0 ? c.name : c.code);
  }
}

void Checkbook::CategoryEditor() {
  CategoryList list = LoadCategories(k_, register_.Name());
  DrawCategoryScreen(list);
  int field = 0, mode = 0, length = 0;
  for (;;) {
    Category& c = CategoryOf(list, field);
    std::string& text = field % 2 == 0 ? c.name : c.code;
    kit::EditLine(k_, text, length, mode, kFieldStyle, RowOf(field),
                  field % 2 == 0 ? kNameColumn : kCodeColumn);
    const int exit = mode;
    if (exit == kit::exit_code::kEsc) break;
    // Ctrl-A and Ctrl-B resume the same field; any move starts the next one afresh, so no
    // text is carried from one field into another.
    if (exit == kit::exit_code::kCtrlA || exit == kit::exit_code::kCtrlB) continue;
    if (exit == kit::exit_code::kUp || exit == kit::exit_code::kLeft)
      field = field == 0 ? 1 : field - 1;
    else
      field = field == kFields - 1 ? kFields - 2 : field + 1;
    mode = 0;
  }
  if (!AskToSave()) return;
  kit::SetColour(k_, 23, 0);
  Say(23, 15, " Saving !!  ");
  try {
    FailuresThrow failures(k_);
    SaveCategories(k_, register_.Name(), list);
  } catch (const kit::ServiceError& e) {
    kit::SetColour(k_, 7, 0);
    Say(23, 15, std::string(" Not saved  ") + std::string(e.what()).substr(0, 50));
    Say(24, 15, "Press any key.");
    kit::Beep(k_);
    kit::WaitKey(k_);
  }
}

bool Checkbook::AskToSave() {
  for (;;) {
    kit::SetColour(k_, 7, 0);
    Say(23, 15, "Save (");
    Slot(kKey);
    kit::PutText(k_, "Y");
    kit::SetColour(k_, 7, 0);
    kit::PutText(k_, "/");
    Slot(kKey);
    kit::PutText(k_, "N");
    kit::SetColour(k_, 7, 0);
    kit::PutText(k_, ") ?");
    const std::string key = kit::UpperAscii(kit::PollKey(k_));
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

}  // namespace checkbook
