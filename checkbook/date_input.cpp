// SPDX-License-Identifier: MIT
// DATEIN: the masked date field, digits and blanks only, checked before it can be left.
#include <optional>

#include "checkbook/program.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/draw/draw.h"
#include "kit/region/region.h"

namespace checkbook {
namespace {

// Runs a small editor over an eight-cell date at the cursor, keeping the characters in a local
// mask that mirrors the screen. A key fills a cell, moves between cells, starts over, or asks for
// a check, some of them setting the exit code first. The key loop ends only when the mask is blank
// or passes the check, so Escape cannot leave a half-typed date behind either. The six characters
// then go back to the caller without the separators.
constexpr std::string_view kEmptyMask = "  -  -  ";
constexpr std::string_view kErrorTune = "L16O3EC";

bool IsSeparatorCell(int cell) {
  return cell == 3 || cell == 6;
}

// The cell to go back to for the first part that fails, none when the date passes. Parts are
// compared as two-character texts in code order, as the form always did ("1 " is a month).
std::optional<int> FailingCell(std::string_view mask) {
  if (mask == kEmptyMask) return std::nullopt;
  const std::string_view month = mask.substr(0, 2), day = mask.substr(3, 2),
                         year = mask.substr(6, 2);
  // A blank sorts below "0", so " 5" is refused while "05" passes, and "2 " is refused because "2"
  // sorts above the "1" of "13". The numbers returned are the first cell of each part.
  if (!(month > "00" && month < "13")) return 1;
  if (!(day > "00" && day < "32")) return 4;
  if (!(year > "00")) return 7;
  return std::nullopt;
}

}  // namespace

void DateIn(kit::Context& k, std::string& text, int& exit_code, std::uint8_t attribute) {
  if (text.empty()) text = std::string(6, ' ');
  if (text.size() != 6) return;
  const int row = kit::CursorRow(k), first_column = kit::CursorColumn(k);
  std::string mask = text.substr(0, 2) + "-" + text.substr(2, 2) + "-" + text.substr(4, 2);
  int cell = 1;
  const auto go_to = [&](int c) {
    cell = c;
    kit::Locate(k, row, first_column + cell - 1);
  };
  const auto step = [&](int direction) {
    const int c = cell + direction;
    go_to(IsSeparatorCell(c) ? c + direction : c);
  };
  const auto start = [&] {
    exit_code = 0;
    go_to(1);
    kit::PutTextAttr(k, mask, attribute);
    kit::Locate(k, std::nullopt, std::nullopt, 1);
  };
  start();
  for (;;) {
    const std::optional<pc::KeyCode> key = kit::PollKeyCode(k);
    if (!key) continue;
    // A typed character is known by its code alone, whatever key gave it.
    const char ch = static_cast<char>(key->ch);
    const pc::KeyCode code = ch != 0 ? pc::key::Letter(ch) : *key;
    bool check = false;
    if ((ch >= '0' && ch <= '9') || ch == ' ') {
      kit::PutTextAttr(k, std::string(1, ch), attribute);
      mask[static_cast<std::size_t>(cell - 1)] = ch;
      if (cell == 8)
        check = true;
      else
        step(1);
    } else if (code == pc::key::kLeft || ch == 8) {
      if (cell == 1) {
        exit_code = 1;
        check = true;
      } else {
        step(-1);
      }
    } else if (code == pc::key::kRight) {
      if (cell == 8)
        check = true;
      else
        step(1);
    } else if (code == pc::key::kUp || code == pc::key::kShiftTab) {
      exit_code = 1;
      check = true;
    } else if (code == pc::key::kDown || ch == 9 || ch == 13) {
      check = true;
    } else if (ch == 27) {
      exit_code = 2;
      check = true;
    } else if (code == pc::key::kAltC) {
      mask = std::string(kEmptyMask);
      start();
    }
    if (!check) continue;
    const std::optional<int> failing = FailingCell(mask);
    if (!failing) break;
    go_to(*failing);
    kit::PlayNotes(k, kErrorTune);
    exit_code = 0;
  }
  text = mask.substr(0, 2) + mask.substr(3, 2) + mask.substr(6, 2);
  kit::SetColour(k, kit::kPlainText);
  kit::Locate(k, std::nullopt, std::nullopt, 0);
}

}  // namespace checkbook
