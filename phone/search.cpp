// SPDX-License-Identifier: MIT
// The search form of (L)ocate and (P)rint, the criteria and the Search List screen.
#include <array>

#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/matching.h"
#include "phone/program.h"

namespace phone {
namespace {

constexpr char kInputBlock = kit::glyph::kDarkShade;

struct CriterionField {
  int row;
  std::string_view label;
  int width;
  int mode;  // of InputCriterion
};
constexpr std::array<CriterionField, kFieldCount> kForm{{{6, "     Name:", 20, 0},
                                                         {8, "  Address:", 20, 0},
                                                         {10, "     City:", 12, 0},
                                                         {12, "    State:", 2, 2},
                                                         {14, "      Zip:", 5, 3},
                                                         {16, "    Phone:", 13, 0}}};
constexpr int kContinueRow = 18, kQuitRow = 19, kFirstRow = 6, kLastRow = 19;
// The form's columns: the track the mouse pointer is held to, the labels (the pointer mark takes
// their first blank), the entry fields; a field shows "?" one in from its start.
constexpr int kTrackColumn = 22, kLabelColumn = 23, kFieldColumn = 33,
              kAnyColumn = kFieldColumn + 1;
constexpr int kModeUpper = 2, kModeDigits = 3;

// Enter and Backspace pass in each mode, since the ranges below would refuse them. Mode 2 takes
// lower-case letters too, along with the signs between 'Z' and 'a'; InputCriterion raises the
// letters afterwards.
bool Accepted(unsigned char c, int mode) {
  if (c == pc::key::kBackspace.ch || c == pc::key::kEnter.ch) return true;
  switch (mode) {
    case kModeUpper:
      return c == ' ' || (c >= 'A' && c <= 'z');
    case kModeDigits:
      return c >= '0' && c <= '9';
    default:
      return c == ' ' || (c >= '!' && c <= 'z');
  }
}

std::string Padded(std::string_view text, int width) {
  std::string s(text);
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

}  // namespace

void PhoneBook::DrawSearchForm() {
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    Plain();
    kit::Say(k_, row, kTrackColumn, std::string(1, kit::glyph::kLightShade));
  }
  for (const CriterionField& f : kForm) {
    Plain();
    kit::Say(k_, f.row, kLabelColumn, f.label);
    Inverse();
    kit::Say(k_, f.row, kFieldColumn, std::string(static_cast<std::size_t>(f.width), ' '));
  }
  Slot(kKey);
  kit::Say(k_, kContinueRow, kLabelColumn, "  Continue:");
  Plain();
  kit::PutText(k_, " (View List or Print)");
  Slot(kQuitLabel);
  kit::Say(k_, kQuitRow, kLabelColumn, "  Quit:");
  Plain();
  kit::PutText(k_, " (Return to Edit Screen)");
}

// The pointer follows the mouse, or without one the arrow keys; Enter or the left button acts on
// the row under it: a field takes a criterion, Continue shows or prints the matches.
void PhoneBook::LocateOrPrint(bool print) {
  const bool mouse = kit::MousePresent(k_);
  StartSearchForm(mouse);
  int pointer_row = kFirstRow;
  int marked_row = 0;  // where the pointer is drawn: it is erased only when it moves
  for (;;) {
    const std::optional<pc::KeyCode> key = kit::PollKeyCode(k_);
    if (key == pc::key::kDown || key == pc::key::kUp)
      pointer_row = MoveSearchPointer(pointer_row, key == pc::key::kDown ? 1 : -1, mouse);
    int buttons = 0;
    if (mouse) {
      const kit::MousePixels r = kit::MouseRaw(k_);
      pointer_row = kit::CellAtPixel(r.x_px, r.y_px).row;
      buttons = r.buttons;
    }
    if (pointer_row != marked_row) {
      Slot(kTitle);
      if (marked_row != 0) kit::Say(k_, marked_row, kLabelColumn, " ");
      kit::Say(k_, pointer_row, kLabelColumn, std::string(1, kit::glyph::kPointerRight));
      marked_row = pointer_row;
    }
    if (!(key && key->ch == pc::key::kEnter.ch) && buttons != 1) continue;
    EditCriterionAt(pointer_row);
    if (LeaveSearchForm(pointer_row, print, mouse)) return;
  }
}

// Every criterion "?" (any), and the pointer on the first row: drawn by hand without a mouse,
// else the mouse kept to the track.
void PhoneBook::StartSearchForm(bool mouse) {
  Inverse();
  if (!mouse) {
    kit::Say(k_, kFirstRow, kTrackColumn, std::string(1, kit::glyph::kLightShade));
    Slot(kTitle);
    kit::PutText(k_, std::string(1, kit::glyph::kPointerRight));
  }
  for (std::size_t i = 0; i < criteria_.size(); ++i) {
    criteria_[i] = "?";
    Inverse();
    kit::Say(k_, kForm[i].row, kAnyColumn, "?");
  }
  if (mouse) {
    kit::MouseShow(k_);
    kit::MouseLimits(k_, kFirstRow, kTrackColumn, kLastRow, kTrackColumn);
  }
}

// A step of the pointer along the track, round from one end to the other.
int PhoneBook::MoveSearchPointer(int pointer_row, int step, bool mouse) {
  int next = pointer_row + step;
  if (next > kLastRow) next = kFirstRow;
  if (next < kFirstRow) next = kLastRow;
  if (mouse) {
    const auto [x_px, y_px] = kit::PixelAtCell(next, kTrackColumn);
    kit::MouseMoveTo(k_, x_px, y_px);
  } else {
    Plain();
    kit::Say(k_, pointer_row, kTrackColumn, std::string(1, kit::glyph::kLightShade));
    Inverse();
    kit::Say(k_, next, kTrackColumn, std::string(1, kit::glyph::kLightShade));
    Slot(kTitle);
    kit::PutText(k_, std::string(1, kit::glyph::kPointerRight));
  }
  return next;
}

// A field's row takes a new criterion; an empty one is "?" again.
void PhoneBook::EditCriterionAt(int row) {
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i].row != row) continue;
    criteria_[i].clear();
    kit::Locate(k_, row, kFieldColumn);
    InputCriterion(criteria_[i], kFieldColumn, kForm[i].width, kForm[i].mode);
    if (criteria_[i].empty()) {
      criteria_[i] = "?";
      kit::Say(k_, row, kAnyColumn, "?");
    }
    Plain();
  }
}

// Continue lists or prints the matches, Quit goes back: true for both, false for a field row.
bool PhoneBook::LeaveSearchForm(int row, bool print, bool mouse) {
  if (row == kContinueRow) {
    kit::MouseLimits(k_, 1, 1, 24, 80);
    kit::MouseHide(k_);
    if (print)
      PrintEntries();
    else
      SearchList();
    return true;
  }
  if (row == kQuitRow) {
    if (mouse) {
      kit::WaitForRelease(k_);
      kit::MouseLimits(k_, 1, 1, 24, 80);
    }
    kit::MouseHide(k_);
    Plain();
    return true;
  }
  return false;
}

void PhoneBook::InputCriterion(std::string& text, int column, int width, int mode) {
  const int row = kit::CursorRow(k_);
  for (;;) {
    kit::Say(k_, row, column, Padded(text, width));
    // The block marks where the next character goes, inside the field.
    if (static_cast<int>(text.size()) < width) {
      Slot(kCriterionBlock);
      kit::Say(k_, row, column + static_cast<int>(text.size()), std::string(1, kInputBlock));
    }
    Slot(kHeading);
    std::string key;
    while (key.size() != 1 || !Accepted(static_cast<unsigned char>(key[0]), mode))
      key = kit::WaitKey(k_);
    const char c = key[0];
    if (c == '\r') {
      Inverse();
      kit::Say(k_, row, column, Padded(text, width));
      return;
    }
    if (c == '\b') {
      if (text.empty())
        kit::Beep(k_);
      else
        text.pop_back();
      continue;
    }
    text += mode == kModeUpper ? std::string(1, kit::UpperAscii(c)) : std::string(1, c);
    if (static_cast<int>(text.size()) > width) {
      kit::Beep(k_);
      text.pop_back();
    }
  }
}

void PhoneBook::DrawSearchHead() {
  Plain();
  kit::ClearWindow(k_);
  kit::DrawBox(k_, 1, 1, 4, 80, kit::BoxLines::kDouble);
  Slot(kTitle);
  kit::Say(k_, 2, 66, "Search List");
  kit::PutLine(k_);
  PutTableLine(3, 'T', 7);
  PutTableLine(4, 'H', 7);
  PutTableLine(5, '+', 7);
  Plain();
  kit::Locate(k_, 6, 1);
}

// "Press <ENTER> to Continue" at the cursor, then Enter or the left button.
void PhoneBook::WaitToContinue() {
  Plain();
  kit::PutText(k_, "Press ");
  kit::DrawLabel(k_, kit::CursorRow(k_), kit::CursorColumn(k_), "<ENTER>",
                 {7, 0, 0, scheme_[kBase]});
  kit::PutText(k_, " to Continue");
  const bool mouse = kit::MousePresent(k_);
  if (mouse) {
    kit::MouseShow(k_);
    kit::WaitForRelease(k_);
  }
  for (;;) {
    if (const auto key = kit::PollKeyCode(k_); key && key->ch == pc::key::kEnter.ch) return;
    if (mouse && kit::MouseRaw(k_).buttons == 1) return;
  }
}

void PhoneBook::SearchList() {
  DrawSearchHead();
  int lines = 1;
  const Matcher matcher(criteria_);
  ScanDirectory(1, [&](std::string_view record) {
    if (matcher.Matches(record)) {
      ++lines;
      Plain();
      kit::Locate(k_, kit::CursorRow(k_), 1);
      PutEntryLine(PhoneEntry::Parse(record));
    }
    if (lines == 15) {
      PutTableLine(kit::CursorRow(k_), 'B', 7);
      kit::Locate(k_, 2, 5);
      WaitToContinue();
      lines = 1;
      DrawSearchHead();
    }
    return true;
  });
  PutTableLine(kit::CursorRow(k_), 'B', 7);
  Slot(kWarning);
  kit::Say(k_, 2, 5, "End of List     ");
  WaitToContinue();
  k_.Files().CloseAll();
  for (std::string& c : criteria_) c.clear();
  kit::MouseHide(k_);
  kit::WaitForRelease(k_);
}

}  // namespace phone
