// SPDX-License-Identifier: MIT
// Changing, inserting and deleting entries, straight on DIALER.DAT and the page buffer.
#include <array>

#include "kit/console/commands.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "kit/editline/editline.h"
#include "kit/editline/exit_codes.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {
namespace {

struct EditedField {
  Field field;
  int column;
  bool upper_case;
};
constexpr std::array<EditedField, kFieldCount> kEditOrder{{{Field::kName, 2, false},
                                                           {Field::kAddress, 23, false},
                                                           {Field::kCity, 44, false},
                                                           {Field::kState, 57, true},
                                                           {Field::kZip, 60, false},
                                                           {Field::kPhone, 66, false}}};
constexpr std::uint8_t kExitAttribute = 0x70;  // black on white
constexpr std::array<kit::Command<bool>, 2> kYesNo{{{5, 46, "Yes", true}, {5, 50, "No", false}}};

}  // namespace

void PhoneBook::ChangeEntry(int row, long record) {
  kit::WaitForRelease(k_);
  // Blue on cyan where slot 13 shows cyan, black on white in monochrome.
  const std::uint8_t edit_attribute = scheme_[kBase] == 3 ? 0x31 : 0x70;
  kit::MouseHide(k_);
  PhoneEntry& entry = page_[static_cast<std::size_t>(row - 1)];
  std::size_t current = 0;
  for (;;) {
    const EditedField& f = kEditOrder[current];
    const std::span<char> bytes = entry.FieldBytes(f.field);
    std::string text(bytes.begin(), bytes.end());
    exit_code_ = kit::EditLine(k_, text,
                               {.row = row + 6,
                                .column = f.column,
                                .mode = exit_code_,
                                .style = {.upper_case = f.upper_case,
                                          .exit_attribute = kExitAttribute,
                                          .edit_attribute = edit_attribute}})
                     .exit_code;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i < text.size() ? text[i] : ' ';
    if (f.field == Field::kPhone) entry.phone.Assign(TrimBlanks(entry.phone.View()));

    if (exit_code_ == kit::exit_code::kEsc) break;
    if (exit_code_ == kit::exit_code::kLeft || exit_code_ == kit::exit_code::kUp) {
      current = current == 0 ? kEditOrder.size() - 1 : current - 1;
    } else if (current + 1 == kEditOrder.size()) {
      break;
    } else {
      ++current;
    }
  }
  k_.Files().WriteRecord(directory_file_, record, entry.Serialize());
  kit::MouseShow(k_);
}

void PhoneBook::InsertEntry() {
  Slot(kHeading);
  ClearMessageLine();
  kit::Locate(k_, 21, 5);
  kit::PutLine(k_, "Inserting a new record:");
  // In front of the highlighted entry, or at the end from the bottom-of-file row.
  const long record = list_.top + list_.current - 1;
  // The later entries move up and the empty one goes in as one step, so a signal or a full disk
  // never leaves an entry twice.
  k_.Files().InsertRecord(directory_file_, record, list_.count, PhoneEntry{}.Serialize());
  ++list_.count;
  LoadPage();
  DrawRows();
  ChangeEntry(list_.current, record);
  Scroll(kit::ListStep::kLineDown);
}

void PhoneBook::DeleteEntry() {
  ShowChosen('D');
  Slot(kTitle);
  kit::DrawBox(k_, 4, 5, 6, 55, kit::BoxLines::kDouble);
  Plain();
  kit::Say(k_, 5, 7, "Are you sure you want to delete entry (");
  const kit::CommandColours answer{7, 0, 0, scheme_[kBase]};
  kit::DrawCommand(k_, kYesNo[0], answer);
  kit::PutText(k_, "/");
  kit::DrawCommand(k_, kYesNo[1], answer);
  kit::PutText(k_, ")?");

  kit::MouseShow(k_);
  std::optional<bool> yes;
  while (!yes) {
    const std::string key = kit::PollKey(k_);
    if (key.size() == 1 && (kit::UpperAscii(key[0]) == 'Y' || kit::UpperAscii(key[0]) == 'N')) {
      yes = kit::UpperAscii(key[0]) == 'Y';
    } else if (key.empty() && kit::MousePresent(k_)) {
      const kit::MousePixels r = kit::MouseRaw(k_);
      const auto [row, column] = kit::CellAtPixel(r.x_px, r.y_px);
      if (r.buttons == 1) yes = kit::CommandAt(kYesNo, row, column);
    }
  }

  if (*yes) {
    // Gone from the file at once, so nothing a later failure or signal does can bring it back.
    k_.Files().DeleteRecord(directory_file_, list_.top + list_.current - 1, list_.count);
    --list_.count;
    LoadPage();
  }
  kit::MouseHide(k_);
  DrawMainScreen();
  DrawRows();
  if (kit::MousePresent(k_)) {
    kit::MouseShow(k_);
    kit::WaitForRelease(k_);
  }
}

}  // namespace phone
