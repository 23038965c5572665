// SPDX-License-Identifier: MIT
#include "kit/editline/field_keys.h"

#include <algorithm>

#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/context/context.h"
#include "kit/mouse/adapter.h"
#include "kit/region/screen_access.h"

namespace kit {
namespace {

// Edits one field directly in screen memory: the cells on the screen are the only copy of the
// edited text. Geometry, cursor and flags live in the RememberedField passed in, so a later object
// on the same state can take the edit up again. FreshStart or Resume has to come before the keys.
// Handle changes cells and the remembered cursor column, while the visible cursor follows at the
// next ShowCursor. Finish reads the text back from the cells and restores the cursor shape that
// the fresh start saved.
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBackspace = 8;

// The character is the low byte and the attribute the high one: 'A' under 0x70 is 0x7041.
std::uint16_t Cell(std::uint8_t ch, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(attribute << 8 | ch);
}

bool NumericCharacter(std::uint8_t ch) {
  return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

// The monochrome cards with 14-line characters.
pc::CursorShape ShapeFor(Adapter adapter, bool insert) {
  const bool mono = adapter == Adapter::kMda || adapter == Adapter::kHercules;
  if (insert) return mono ? pc::CursorShape{6, 13} : pc::CursorShape{3, 7};
  return mono ? pc::CursorShape{12, 13} : pc::CursorShape{6, 7};
}

}  // namespace

FieldKeys::FieldKeys(Context& k, RememberedField& field, const std::string& entry_text, int numeric,
                     int upper_case, std::uint8_t edit_attribute, std::string_view refused)
    : k_(k), f_(field), entry_text_(entry_text), numeric_(numeric == 1), refused_(refused) {
  // Both values go into the remembered state at every construction, so a resumed edit follows this
  // call's style.
  f_.upper_case = upper_case == 1;
  f_.edit_attribute = edit_attribute;
}

bool FieldKeys::FreshStart(int row, int column) {
  VideoDetect(k_);
  pc::VideoBios& video = k_.Machine().Video();
  f_.page = video.GetMode().active_page;
  f_.page_base = PageOffset(k_, f_.page);
  f_.bytes_per_row = BytesPerRow(k_);
  f_.saved_shape = video.GetCursorShape();
  // The insert shapes in ShapeFor differ by 4 (3 to 7) or 7 (6 to 13), the overwrite shapes by 1,
  // so either kind is recognised again here.
  f_.insert = f_.saved_shape.end - f_.saved_shape.start >= 4;
  if (entry_text_.empty()) {
    f_.valid = false;
    video.SetCursorShape(f_.saved_shape);
    return false;
  }
  f_.valid = true;
  f_.row = row;
  f_.length = static_cast<int>(entry_text_.size());
  f_.first_column = column;
  f_.last_column = column + f_.length - 1;
  f_.first_offset = CellOffset(k_, f_.page_base, row, f_.first_column);
  f_.last_offset = CellOffset(k_, f_.page_base, row, f_.last_column);
  DrawEntryText();
  f_.cursor_row = row;
  f_.cursor_column = f_.first_column;
  return true;
}

void FieldKeys::Resume(int cursor_column) {
  // Attributes follow their characters, hence the + 1. The loop adds one and relies on the write
  // to move the offset by another, a step of two bytes per cell.
  std::uint32_t offset = f_.first_offset + 1;
  for (int i = 0; i < Width(); ++i, ++offset) ScreenWriteByte(k_, offset, f_.edit_attribute);
  f_.cursor_row = f_.row;
  PlaceCursor(cursor_column);
}

bool FieldKeys::Contains(int row, int column) const {
  return row == f_.row && column >= f_.first_column && column <= f_.last_column;
}

int FieldKeys::CursorColumn() const {
  return f_.cursor_column;
}

void FieldKeys::PlaceCursor(int column) {
  f_.cursor_column = std::clamp(column, f_.first_column, f_.last_column);
}

void FieldKeys::ShowCursor() {
  pc::VideoBios& video = k_.Machine().Video();
  video.SetCursorShape(ShapeFor(k_.video.adapter, f_.insert));
  video.SetCursorPosition(f_.page, {f_.cursor_row - 1, f_.cursor_column - 1});
}

std::optional<int> FieldKeys::Handle(pc::KeyCode key) {
  if (key.ch == 0) return HandleExtended(key.scan);
  if (key.ch == kBackspace) {
    if (f_.cursor_column == f_.first_column) return kBackspace;
    --f_.cursor_column;
    DeleteAtCursor();
    return std::nullopt;
  }
  // Backspace is below 32 as well, so it has to be handled before this test.
  if (key.ch < 32) return key.ch;
  return HandleCharacter(key.ch);
}

std::optional<int> FieldKeys::HandleExtended(std::uint8_t scan) {
  switch (scan) {
    case pc::scan::kLeft:
      if (f_.cursor_column == f_.first_column) return -scan;
      --f_.cursor_column;
      return std::nullopt;
    case pc::scan::kRight:
      if (f_.cursor_column == f_.last_column) return -scan;
      ++f_.cursor_column;
      return std::nullopt;
    case pc::scan::kDel:
      DeleteAtCursor();
      return std::nullopt;
    case pc::scan::kHome:
      f_.cursor_column = f_.first_column;
      return std::nullopt;
    // With columns 10 to 14 and "AB" in the field, the trimmed length 2 gives column 12; a full
    // field gives 15, which is brought back to 14.
    case pc::scan::kEnd: {
      // After the last non-blank, but never past the last cell.
      PlaceCursor(f_.first_column + TrimmedLength());
      return std::nullopt;
    }
    case pc::scan::kAltC: {
      std::uint32_t offset = f_.first_offset;
      ScreenFillWords(k_, offset, Cell(kBlank, f_.edit_attribute), Width());
      f_.cursor_column = f_.first_column;
      return std::nullopt;
    }
    case pc::scan::kAltR:
      DrawEntryText();
      return std::nullopt;
    case pc::scan::kIns:
      f_.insert = !f_.insert;
      return std::nullopt;
    default:
      return -scan;
  }
}

std::optional<int> FieldKeys::HandleCharacter(std::uint8_t ch) {
  if (numeric_ && !NumericCharacter(ch)) return std::nullopt;
  // The list is compared with the character as typed, before Shown can make it a capital.
  if (refused_.find(static_cast<char>(ch)) != std::string_view::npos) {
    Beep(k_);
    return std::nullopt;
  }
  ch = Shown(ch);
  const int column = f_.cursor_column;
  if (f_.insert) {
    // The last cell's character drops out. Source and target overlap, so the copy has to run from
    // the far end, or the cursor's character would be repeated along the field. On the last cell
    // the count is 0.
    ScreenCopyWords(k_, Offset(column), Offset(column + 1), f_.last_column - column, true);
  }
  PutChar(column, ch);
  // The character is already stored when it ends the edit, and the code returned is the one shown,
  // a capital under the upper-case flag.
  if (column == f_.last_column) return ch;
  ++f_.cursor_column;
  return std::nullopt;
}

void FieldKeys::Finish(std::string& text, int& length, std::uint8_t exit_attribute) {
  length = TrimmedLength();
  text.assign(static_cast<std::size_t>(Width()), ' ');
  std::uint32_t offset = f_.first_offset;
  // The read moves the offset from character to attribute and the write moves it to the next cell,
  // so the order of the two matters.
  for (char& c : text) {
    c = static_cast<char>(ScreenReadByte(k_, offset));
    ScreenWriteByte(k_, offset, exit_attribute);
  }
  k_.Machine().Video().SetCursorShape(f_.saved_shape);
}

std::uint32_t FieldKeys::Offset(int column) const {
  return f_.first_offset + static_cast<std::uint32_t>(column - f_.first_column) * 2;
}

int FieldKeys::Width() const {
  return f_.length;
}

std::uint8_t FieldKeys::Shown(std::uint8_t ch) const {
  return f_.upper_case ? static_cast<std::uint8_t>(UpperAscii(static_cast<char>(ch))) : ch;
}

std::uint8_t FieldKeys::CharAt(int column) {
  std::uint32_t offset = Offset(column);
  return ScreenReadByte(k_, offset);
}

void FieldKeys::PutChar(int column, std::uint8_t ch) {
  std::uint32_t offset = Offset(column);
  ScreenWriteByte(k_, offset, ch);
}

int FieldKeys::TrimmedLength() {
  // Columns 10 to 14 holding "AB" stop at 11, giving 2; an all-blank field stops at 9, giving 0.
  int column = f_.last_column;
  while (column >= f_.first_column && CharAt(column) == kBlank) --column;
  return column - f_.first_column + 1;
}

// A caller's text longer or shorter than the field never reaches past it.
void FieldKeys::DrawEntryText() {
  std::uint32_t offset = f_.first_offset;
  for (int i = 0; i < Width(); ++i) {
    const std::uint8_t ch =
        i < static_cast<int>(entry_text_.size())
            ? static_cast<std::uint8_t>(entry_text_[static_cast<std::size_t>(i)])
            : kBlank;
    ScreenWriteWord(k_, offset, Cell(Shown(ch), f_.edit_attribute));
  }
}

void FieldKeys::DeleteAtCursor() {
  const int column = f_.cursor_column;
  // The tail moves left over the cursor's cell, leaving its last character twice until the blank
  // overwrites the second one. On the last cell nothing moves and only the blank is written.
  ScreenCopyWords(k_, Offset(column + 1), Offset(column), f_.last_column - column, false);
  PutChar(f_.last_column, kBlank);
}

}  // namespace kit
