// SPDX-License-Identifier: MIT
// The category editor: the account's 4 deposit and 17 withdraw names and codes, edited in place
// and saved to the account's own list on request.
#include <array>
#include <vector>

#include "checkbook/failures.h"
#include "checkbook/program.h"
#include "kit/console/commands.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/editline/editline.h"
#include "kit/editline/exit_codes.h"

namespace checkbook {
namespace {

constexpr int kNameColumn = 36, kCodeColumn = 61;
// Two fields for each of the 21 categories, 42 in all, numbered 0 to 41.
constexpr int kFields = 2 * (kDepositCategories + kWithdrawCategories);
constexpr std::size_t kTitleRoom = 34;  // from column 10 up to the column heads
constexpr kit::FieldStyle kFieldStyle{.exit_attribute = 0x70, .edit_attribute = 0x70};

using namespace kit::glyph;

// The bracket left of the letters, top to bottom from row 4.
constexpr std::array<char, 21> kBracket{
    kTopLeft, kTeeLeft, kCross,   kBottomLeft, kTopLeft, kTeeLeft, kTeeLeft,
    kTeeLeft, kTeeLeft, kTeeLeft, kTeeLeft,    kTeeLeft, kCross,   kTeeLeft,
    kTeeLeft, kTeeLeft, kTeeLeft, kTeeLeft,    kTeeLeft, kTeeLeft, kBottomLeft};

// Field f (from 0): deposit name 1, deposit code 1, ..., withdraw code 17.
Category& CategoryOf(CategoryList& list, int f) {
  // Even fields are names and odd ones codes. Field 9 gives c = 4, the first withdraw category,
  // and is its code. The index is not checked, so f must stay within 0 to kFields - 1.
  const int c = f / 2;
  return c < kDepositCategories ? list.deposit[static_cast<std::size_t>(c)]
                                : list.withdraw[static_cast<std::size_t>(c - kDepositCategories)];
}
// The screen row of a field: deposits take rows 4 to 7 and withdrawals 8 to 24. Both branches come
// to c + 4 while there are four deposit categories; the bracket and the letters in
// DrawCategoryScreen rely on the same rows.
int RowOf(int f) {
  const int c = f / 2;
  return c < kDepositCategories ? c + 4 : c - kDepositCategories + 8;
}

}  // namespace

void Checkbook::DrawCategoryScreen(const CategoryList& list) {
  kit::SetTextWindow(k_);
  Plain();
  kit::ClearWindow(k_);
  Bright();
  kit::Say(k_, 2, 10, account_.title.substr(0, kTitleRoom));
  Plain();
  kit::Say(k_, 2, 44, "Category           Code");
  Slot(kKey);
  kit::Say(k_, 3, 10,
           kTopLeft + kit::Repeat(kHorizontal, 48) + kTeeDown + kit::Repeat(kHorizontal, 11) +
               kTopRight);
  // The box is drawn before its contents, since these blanks would wipe out the letters, the
  // bracket and the labels.
  for (int row = 4; row <= 24; ++row)
    kit::Say(k_, row, 10,
             kVertical + kit::Repeat(' ', 48) + kVertical + kit::Repeat(' ', 11) + kVertical);
  kit::Say(k_, 25, 10,
           kBottomLeft + kit::Repeat(kHorizontal, 48) + kTeeUp + kit::Repeat(kHorizontal, 11) +
               kBottomRight);
  for (int row = 4; row <= 24; ++row) {
    // Lettering starts again at the first withdraw row: rows 4 to 7 are A to D, rows 8 to 24 are A
    // to Q. CategoryMenu gives its entries the same letters.
    const int letter = row <= 7 ? row - 4 : row - 8;
    Bright();
    kit::Say(k_, row, 33, std::string(1, static_cast<char>('A' + letter)));
    Plain();
    kit::PutText(k_, ">");
    Slot(kFiller);
    kit::Say(k_, row, 32, std::string(1, kBracket[static_cast<std::size_t>(row - 4)]));
  }
  // The two rules fill columns 12 to 31 and so meet the bracket in column 32 at its crosses,
  // entries 2 and 12 of kBracket, which are rows 6 and 16.
  kit::Say(k_, 6, 12, kit::Repeat(kHorizontal, 20));
  kit::Say(k_, 16, 12, kit::Repeat(kHorizontal, 20));
  Bright();
  kit::Say(k_, 5, 12, "Deposit Categories");
  kit::Say(k_, 15, 12, "Withdraw Categories");
  kit::DrawLabel(k_, 20, 15, "Press (ESC)", {7, 0, scheme_[kKey], 0});
  Plain();
  kit::Say(k_, 21, 14, "when finished.");
  Inverse();
  // CategoryOf wants a list it may change, so the const one is copied for drawing.
  CategoryList shown = list;
  for (int f = 0; f < kFields; ++f) {
    const Category& c = CategoryOf(shown, f);
    kit::Say(k_, RowOf(f), f % 2 == 0 ? kNameColumn : kCodeColumn, f % 2 == 0 ? c.name : c.code);
  }
}

// All editing is done on a local list, and the account's file is written only after a Y at the
// end. Esc therefore just stops the editing; whether the changes are kept is asked afterwards.
void Checkbook::CategoryEditor() {
  CategoryList list = LoadCategories(k_, register_.Name());
  DrawCategoryScreen(list);
  int field = 0, mode = 0;
  for (;;) {
    Category& c = CategoryOf(list, field);
    // A reference into the list, so an edit to the text needs no copying back before the save.
    std::string& text = field % 2 == 0 ? c.name : c.code;
    const int exit = kit::EditLine(k_, text,
                                   {.row = RowOf(field),
                                    .column = field % 2 == 0 ? kNameColumn : kCodeColumn,
                                    .mode = mode,
                                    .style = kFieldStyle})
                         .exit_code;
    if (exit == kit::exit_code::kEsc) break;
    // Ctrl-A and Ctrl-B resume the same field; any move starts the next one afresh, so no
    // text is carried from one field into another.
    if (exit == kit::exit_code::kCtrlA || exit == kit::exit_code::kCtrlB) {
      mode = exit;
      continue;
    }
    // The ends turn back instead of wrapping: going back from field 0 gives 1, and going on from
    // 41 gives 40. This keeps the field within the range CategoryOf needs.
    if (exit == kit::exit_code::kUp || exit == kit::exit_code::kLeft)
      field = field == 0 ? 1 : field - 1;
    else
      field = field == kFields - 1 ? kFields - 2 : field + 1;
    mode = 0;
  }
  if (!AskToSave()) return;
  kit::SetColour(k_, kBlinkingPlain);
  kit::Say(k_, 23, 15, " Saving !!  ");
  try {
    // Without this the run's beep-and-go-on policy would apply, and the catch below would have no
    // failure to show.
    FailuresThrow failures(k_);
    SaveCategories(k_, register_.Name(), list);
  } catch (const kit::ServiceError& e) {
    Plain();
    // The heading is as long as the "Saving" text it covers, 12 characters. With at most 50 of the
    // message it ends in column 76, short of the screen's edge.
    kit::Say(k_, 23, 15, std::string(" Not saved  ") + std::string(e.what()).substr(0, 50));
    kit::Say(k_, 24, 15, "Press any key.");
    kit::Beep(k_);
    kit::WaitKey(k_);
  }
}

bool Checkbook::AskToSave() {
  // Anything but Y or N, in either case, goes round again and redraws the question.
  for (;;) {
    Plain();
    kit::Say(k_, 23, 15, "Save (");
    Slot(kKey);
    kit::PutText(k_, "Y");
    Plain();
    kit::PutText(k_, "/");
    Slot(kKey);
    kit::PutText(k_, "N");
    Plain();
    kit::PutText(k_, ") ?");
    const std::string key = kit::UpperAscii(kit::PollKey(k_));
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

}  // namespace checkbook
