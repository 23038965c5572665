// SPDX-License-Identifier: MIT
// Insert and Change: the transaction entry form with its two pop-up menus.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "checkbook/screen_tables.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/region/region.h"

namespace checkbook {
namespace {

using namespace kit::glyph;

struct TransactionType {
  char letter;
  std::string_view menu_text;
  std::string_view stored;  // empty for a check: "C #" and its number
  int menu_row;
};
// EnterTransaction indexes this table by letter - 'A', so the entries must stay in letter order
// without gaps, and TypeMenu's 'A' to 'E' test must match its length. Each menu text is 21
// characters, which with two blanks and the letter fills the box's 24.
constexpr std::array<TransactionType, 5> kTypes{{{'A', "> Check              ", "", 8},
                                                 {'B', "> Withdrawal         ", "Withdraw", 9},
                                                 {'C', "> Fee    assessed    ", "Acct.Fee", 10},
                                                 {'D', "> Deposit            ", "Deposit ", 12},
                                                 {'E', "> Interest earned    ", "Interest", 13}}};

// Room for each echo inside the prompt line.
constexpr std::size_t kCheckRoom = 5, kMemoRoom = 25, kAmountRoom = 15;

// The typed amount as the register holds it, a single; none for 0 and for what has no finite
// single form (infinity would make every later balance infinite, or not a number).
std::optional<float> StoredAmount(double typed) {
  // Halfway between the largest single, 0x1.fffffep+127, and 2^128; rounding to nearest even sends
  // the tie up to infinity.
  constexpr double kSingleOverflow = 0x1.ffffffp+127;  // rounds to infinity from here on
  if (!std::isfinite(typed) || std::fabs(typed) >= kSingleOverflow) return std::nullopt;
  const float single = static_cast<float>(typed);
  // Tested after narrowing, so that a typed 1e-60, which is not zero as a double but becomes zero
  // as a single, is refused too.
  if (single == 0) return std::nullopt;
  return single;
}

// Rows 1-24 under a pop-up menu, put back when it closes; row 25 is never covered.
class SavedScreen {
 public:
  // The screen is taken here, so the object must be made before the menu draws anything. No
  // destructor puts it back: each menu calls Restore itself.
  explicit SavedScreen(kit::Context& k) : k_(k), cells_(24 * 80) {
    kit::SaveRegion(k_, 1, 1, 24, 80, cells_);
  }
  void Restore() { kit::RestoreRegion(k_, 1, 1, 24, 80, cells_); }

 private:
  kit::Context& k_;
  std::vector<std::uint16_t> cells_;
};

}  // namespace

// Writes over row 23 without clearing it, so a caller must pad its text or blank the row when a
// longer prompt stood there.
void Checkbook::Prompt(std::string_view text) {
  Slot(kPrompt);
  kit::Say(k_, 23, 4, text);
}

void Checkbook::ChangeEntry() {
  Slot(kLabel);
  ClearHelp();
  kit::Say(k_, 22, 4, "Changing an existing entry:");
  EnterTransaction();
  // A changed amount shifts the balance of this record and of those after it.
  Recalculate();
  DrawRow(window_.current, true);
}

// Stores a nearly empty record first, then reloads the window so that the current row is the new
// record, which EnterTransaction fills in and writes again. A failed insert returns before the
// form opens, so no existing record is edited by mistake.
void Checkbook::InsertEntry() {
  Slot(kLabel);
  ClearHelp();
  kit::Say(k_, 22, 4, "Inserting a new record:");
  Record r;
  // The date of the row above is the default, kept when the date field is left blank. On the
  // window's first row there is none to copy.
  if (window_.current > 1) r.date = window_.Row(window_.current - 1).date;
  try {
    FailuresThrow failures(k_);
    register_.Insert(window_.CurrentRecord(), r);
  } catch (const kit::ServiceError& e) {
    ReportFailure("Not inserted", e);
    return;
  }
  LoadWindow();
  DrawRows();
  EnterTransaction();
  Recalculate();
  // Puts the bar below the new record, so a further insert follows it.
  Scroll(kit::ListStep::kLineDown);
}

// Draws one menu line in three parts, the middle one in the letter colour. It leaves black on the
// menu background set, which the plain kit::Say calls after it in both menus rely on.
void Checkbook::MenuLine(int row, int column, std::string_view before, std::string_view letter,
                         std::string_view after) {
  kit::SetColour(k_, kit::kBlack, scheme_[kLabel]);
  kit::Say(k_, row, column, before);
  kit::SetColour(k_, scheme_[kMenuLetter], scheme_[kLabel]);
  kit::PutText(k_, letter);
  kit::SetColour(k_, kit::kBlack, scheme_[kLabel]);
  kit::PutText(k_, after);
}

char Checkbook::TypeMenu() {
  SavedScreen saved(k_);
  MenuLine(5, 20, kTopLeft + kit::Repeat(kHorizontal, 18) + kTopRight, "", "");
  MenuLine(6, 20, kVertical + std::string(" "), "Transaction Type ", std::string(1, kVertical));
  // The tees fall in columns 20 and 39, under the sides of the title box, and join the two boxes.
  kit::Say(k_, 7, 17,
           kTopLeft + kit::Repeat(kHorizontal, 2) + kTeeUp + kit::Repeat(kHorizontal, 18) + kTeeUp +
               kit::Repeat(kHorizontal, 2) + kTopRight);
  kit::Say(k_, 11, 17, kVertical + kit::Repeat(' ', 24) + kVertical);
  for (const TransactionType& t : kTypes)
    MenuLine(t.menu_row, 17, kVertical + std::string("  "), std::string(1, t.letter),
             std::string(t.menu_text) + kVertical);
  kit::Say(k_, 14, 17, kBottomLeft + kit::Repeat(kHorizontal, 24) + kBottomRight);
  // Starts outside the range so that at least one key is read; only A to E, in either case, end
  // the loop.
  char chosen = 0;
  while (chosen < 'A' || chosen > 'E') chosen = kit::UpperAscii(kit::WaitKey(k_))[0];
  saved.Restore();
  return chosen;
}

Category Checkbook::CategoryMenu(bool income) {
  SavedScreen saved(k_);
  const CategoryList list = LoadCategories(k_, register_.Name());
  // The span only views the local list, so the chosen category is returned by value.
  const std::span<const Category> offered =
      income ? std::span<const Category>(list.deposit) : std::span<const Category>(list.withdraw);
  MenuLine(2, 21, kTopLeft + kit::Repeat(kHorizontal, 18) + kTopRight, "", "");
  MenuLine(3, 21, kVertical + std::string(" "), "   Categories    ", std::string(1, kVertical));
  kit::Say(k_, 4, 17,
           kTopLeft + kit::Repeat(kHorizontal, 3) + kTeeUp + kit::Repeat(kHorizontal, 18) + kTeeUp +
               kit::Repeat(kHorizontal, 3) + kTopRight);
  // 4 or 17 entries. With 17 the bottom border lands on row 22, still inside the 24 rows
  // SavedScreen keeps.
  const int count = static_cast<int>(offered.size());
  for (int i = 0; i < count; ++i)
    MenuLine(5 + i, 17, kVertical + std::string(" "), std::string(1, static_cast<char>('A' + i)),
             "> " + offered[static_cast<std::size_t>(i)].name + kVertical);
  kit::Say(k_, 5 + count, 17, kBottomLeft + kit::Repeat(kHorizontal, 26) + kBottomRight);
  int chosen = -1;
  while (chosen < 0) {
    const int c = kit::UpperAscii(kit::WaitKey(k_))[0] - 'A';
    if (c >= 0 && c < count)
      chosen = c;
    else
      kit::Beep(k_);
  }
  saved.Restore();
  return offered[static_cast<std::size_t>(chosen)];
}

// Fills the current window row field by field, showing each on its row as it is settled, and
// stores the record with one write at the end. The type comes first because IsIncome decides both
// the categories offered and the sign of the amount.
void Checkbook::EnterTransaction() {
  const int row = kFirstWindowRow + window_.current - 1;
  Record& r = window_.Row(window_.current);
  const auto field = [&](int column, std::size_t width, std::string_view text) {
    Slot(kLabel);
    // Blanks the full width first, so a shorter text leaves nothing of the old one.
    kit::Say(k_, row, column, std::string(width, ' '));
    kit::Say(k_, row, column, text);
  };

  Prompt("Select a transaction type:");
  const TransactionType& type = kTypes[static_cast<std::size_t>(TypeMenu() - 'A')];
  bool type_set = !type.stored.empty();
  if (type_set) {
    SetText(r.type, type.stored);
  } else {
    Prompt("       Enter check number: C #");
    const std::string number = kit::ReadLine(k_, "", kCheckRoom).substr(0, kCheckRoom);
    // An empty check number keeps the type the record had. Typing 123 stores "C #123"; five digits
    // fill eight characters, as the fixed type names do.
    type_set = !number.empty();
    if (type_set) SetText(r.type, "C #" + number);
  }
  if (type_set) field(kField.type, r.type.size(), TextOf(r.type));

  Prompt("Enter the transaction date: (        )" + std::string(35, ' '));
  // Column 33 is the cell just after the "(": the prompt starts in column 4 and has 29 characters
  // up to there. DateIn takes its place from the cursor, so changing the prompt means changing
  // this column.
  kit::Locate(k_, 23, 33);
  std::string date;
  int exit_code = 0;
  DateIn(k_, date, exit_code, static_cast<std::uint8_t>(scheme_[kPrompt]));
  // A date left blank passes DateIn's check and keeps the record's own. Otherwise the six
  // characters get their dashes back: "010524" becomes "01-05-24".
  if (date.find_first_not_of(' ') != std::string::npos)
    SetText(r.date, date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2));
  field(kField.date, r.date.size(), TextOf(r.date));

  Prompt("Enter a memo:[                         ]                        ");
  kit::Locate(k_, 23, 18);
  const std::string memo = kit::ReadLine(k_, "", kMemoRoom).substr(0, kMemoRoom);
  // Enter alone keeps the memo already there.
  if (!memo.empty()) SetText(r.memo, memo);
  field(kField.memo, r.memo.size(), TextOf(r.memo));

  Prompt("Select a category: " + std::string(50, ' '));
  const Category category = CategoryMenu(r.IsIncome());
  SetText(r.category, category.code);
  Slot(kLabel);
  kit::Say(k_, row, kField.category, TextOf(r.category));

  std::optional<float> amount;
  // Asks until the amount is one StoredAmount accepts, so a zero never gets past this point.
  while (!amount) {
    kit::Say(k_, 23, 4, std::string(72, ' '));
    Prompt("Enter the amount: $");
    amount = StoredAmount(kit::ReadNumber(k_, "", kAmountRoom));
  }
  r.amount = *amount;
  // Amounts are typed without a sign and stored with one: 45.50 on a check becomes -45.50, so
  // balances and the cleared sum need only add.
  if (!r.IsIncome()) r.amount = 0 - r.amount;
  Slot(kLabel);
  kit::Say(k_, row, kField.amount, FigureText(r.amount, kAmountPicture));

  // Up to here the new values are only in the window's row.
  register_.Write(window_.CurrentRecord(), r);
  DrawHelp();
}

}  // namespace checkbook
