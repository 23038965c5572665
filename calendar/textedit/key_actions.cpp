// SPDX-License-Identifier: MIT
// What each key does to the text and the cursor.
#include <algorithm>

#include "calendar/textedit/text_edit.h"
#include "calendar/textedit/text_ops.h"
#include "kit/console/keyboard.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/dosfile/dosfile.h"
#include "kit/region/region.h"
#include "kit/region/text_rows.h"
#include "pc/keys.h"

namespace calendar {
namespace {

using textedit::IsWordDelimiter;
using textedit::LeadingBlanks;
using textedit::SentenceGap;

// Carries out one keystroke on the line list and on the cursor kept in the shared EditArea.
// ActOnKey sends a one-byte key to TypeText or ControlKey and a two-byte key to ExtendedKey, and
// the last two pass most keys on to a method of their own. Edits set `changed`; where lines move
// or the view jumps, `redraw_` leaves the painting to AfterKey, while small changes are painted at
// once. With wrapping on, added text is pushed on by WrapForward and gaps are filled by
// WrapBackward, and either may alter lines below the cursor's.
constexpr int kMaxLine = 255;    // characters a line may hold
constexpr int kMaxColumn = 255;  // the cursor's last column
constexpr std::uint8_t kDeletedRowAttribute = 0x70;
// Codes that would split a note line in its file or end the file for DOS readers.
constexpr std::string_view kLineBreakingCodes{"\r\n\x1A", 3};

enum : char {
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kCtrlN = 14,
  kCtrlP = 16,
  kCtrlY = 25,
  kEsc = 27,
};

}  // namespace

// Notes the line so that AfterKey can trim its trailing blanks once the cursor has left it.
// TypeText calls this after wrapping, so a character carried to the next line marks that line.
void TextEditor::MarkModified() {
  modified_ = true;
  modified_line_ = a_->line;
}

bool TextEditor::CharacterInsideLine() const {
  return a_->column <= Length(a_->line);
}

void TextEditor::TypeText(char c) {
  EditArea& a = *a_;
  // Ctrl-P lowers the limit to 0 for one typed character. Putting 32 back before the returns below
  // means that a refused character uses up the prefix too.
  const bool literal = lowest_text_code_ == 0;
  lowest_text_code_ = 32;
  std::string& line = Line(a.line);
  const int length = static_cast<int>(line.size());
  // A character typed behind the last one takes the overwrite path even in insert mode, as nothing
  // has to move right.
  const bool inserting = insert_ && a.column <= length;
  if (literal && kLineBreakingCodes.find(c) != std::string_view::npos) {
    kit::Beep(k_);
    return;
  }
  if (length >= 256 || a.column >= 256 || (inserting && length >= kMaxLine)) return;
  // The last line has no line below to wrap into, so with wrapping on it takes no more characters
  // once it is as long as the margin.
  if (!(a.line < ub_ || !Wrapping() || length < a.wrap_column)) return;

  // A cursor beyond the line's end gets blanks up to it: with length 3 and column 6 the line is
  // padded to 5, and the character becomes the sixth.
  if (length < a.column - 1) line.resize(static_cast<std::size_t>(a.column - 1), ' ');
  a.last_line = std::max(a.last_line, a.line);
  const auto at = static_cast<std::size_t>(a.column - 1);
  if (inserting) {
    line.insert(at, 1, c);
    // The whole tail has moved by one, so it is repainted up to the window's edge: with the last
    // column 20 and the cursor at 15, that is 6 cells.
    const int shown = WindowLastColumn() - a.column + 1;
    std::string rest = line.substr(at, static_cast<std::size_t>(shown));
    rest.resize(static_cast<std::size_t>(shown), ' ');
    kit::PutTextAttr(k_, rest, Colour());
    if (Wrapping()) WrapForward(a.line);
  } else {
    if (at < line.size())
      line[at] = c;
    else
      line += c;
    kit::PutTextAttr(k_, std::string(1, c), Colour());
    if (Wrapping() && a.column > a.wrap_column) WrapForward(a.line);
  }
  // The column still names the typed character while WrapForward runs, and moves with it. With a
  // margin of 10, typing "d" at column 11 behind "hello worl" sends "world" to the next line and
  // sets the column to 5; this step makes it 6.
  ++a.column;
  EnsureVisible();
  a.changed = -1;
  MarkModified();
}

void TextEditor::ControlKey(char c) {
  EditArea& a = *a_;
  switch (c) {
    case kBackspace:
      Backspace();
      break;
    case kEnter:
      Enter();
      break;
    case kTab:
      Tab();
      break;
    case kCtrlY:
      DeleteCursorLine();
      break;
    case kCtrlN:
      InsertEmptyLine();
      break;
    case kCtrlP:
      // Changes no text itself; the effect comes with the next one-byte key.
      lowest_text_code_ = 0;
      break;
    case kEsc:  // polled use: the caller's key, not the editor's
    default:
      a.key_not_handled = -1;
      break;
  }
}

void TextEditor::Backspace() {
  EditArea& a = *a_;
  a.changed = -1;
  if (a.column > 1) {
    --a.column;
    std::string& line = Line(a.line);
    const auto at = static_cast<std::size_t>(a.column - 1);
    if (insert_) {
      if (at < line.size()) line.erase(at, 1);
      MarkModified();
      if (Wrapping()) WrapBackward(a.line);
    } else if (at < line.size()) {
      // In overwrite mode the text behind must keep its columns, so a character inside the line is
      // blanked and only the last one is removed.
      if (at + 1 == line.size())
        line.erase(at, 1);
      else
        line[at] = ' ';
      MarkModified();
    }
    // The column fell by just one, so moving the view by one is enough to show it again.
    if (a.column < a.left_column) {
      --a.left_column;
      redraw_ = true;
    } else {
      PrintRow(a.line);
    }
    return;
  }
  if (a.line == 1) return;
  std::string& previous = Line(a.line - 1);
  const int gap = SentenceGap(previous);
  // Worked out before the join, while the length is still that of the upper line: "End." has 4
  // characters and a gap of 2, so the cursor goes to column 7, on the first joined character.
  a.column = static_cast<int>(previous.size()) + gap + 1;
  previous += std::string(static_cast<std::size_t>(gap), ' ') + Line(a.line);
  a.left_column = std::max(a.column - a.width + 1, a.left_column);
  // DeleteLine needs the old line number, so the cursor goes up only afterwards.
  DeleteLine(a.line);
  --a.line;
  EnsureVisible();
  redraw_ = true;
  MarkModified();
  if (Wrapping()) WrapForward(a.line);
}

void TextEditor::Enter() {
  EditArea& a = *a_;
  if (a.line >= ub_) return;
  std::string& line = Line(a.line);
  const int indent = LeadingBlanks(line);
  // The line is split only in insert mode and while a line is free at the end; otherwise Enter
  // just moves the cursor down.
  if (insert_ && a.last_line < ub_) {
    const auto at = std::min(static_cast<std::size_t>(a.column - 1), line.size());
    std::string rest = kit::TrimRight(std::string_view(line).substr(at));
    // The new line takes over the indent, but no more blanks than there are columns before the
    // cursor. Splitting "  abc def" at column 7 leaves "  abc" and makes "  def", with the cursor
    // at column 3.
    rest.insert(0, static_cast<std::size_t>(std::min(indent, a.column - 1)), ' ');
    line = kit::TrimRight(std::string_view(line).substr(0, at));
    InsertLine(a.line + 1, rest);
    a.changed = -1;
  }
  // An empty line gives no indent to follow, so the column stays as it was.
  if (indent > 0 || !Line(a.line).empty()) a.column = indent + 1;
  a.line = std::min(a.line + 1, ub_);
  EnsureVisible();
  redraw_ = true;
}

void TextEditor::Tab() {
  EditArea& a = *a_;
  // Stops lie one past the multiples of tab_width: with 8, columns 1 to 8 go to 9 and column 9
  // goes to 17. The cap can put the result at or left of the cursor, which is why blanks are
  // inserted only when `next` is larger.
  const int next = std::min((a.column + a.tab_width - 1) / a.tab_width * a.tab_width + 1,
                            kMaxColumn - a.tab_width);
  if (Wrapping() && next > a.wrap_column) return;
  if (insert_ && CharacterInsideLine() && next > a.column) {
    Line(a.line).insert(static_cast<std::size_t>(a.column - 1),
                        static_cast<std::size_t>(next - a.column), ' ');
    if (Wrapping()) WrapForward(a.line);
    a.changed = -1;
  }
  a.column = next;
  if (a.column > WindowLastColumn()) {
    a.left_column += a.tab_width;
    redraw_ = true;
  } else {
    PrintRow(a.line);
  }
}

void TextEditor::ShiftTab() {
  EditArea& a = *a_;
  // With tab_width 8, column 9 gives 7 / 8 * 8 + 1 = 1 and column 10 gives 9.
  const int stop = a.column <= 1 ? 1 : (a.column - 2) / a.tab_width * a.tab_width + 1;
  // Insert mode draws the text at the cursor back to the stop by erasing the characters between.
  // The length test keeps the erase inside the line; a cursor further out only moves.
  if (insert_ && a.column <= Length(a.line) + 1 && stop < a.column) {
    Line(a.line).erase(static_cast<std::size_t>(stop - 1),
                       static_cast<std::size_t>(a.column - stop));
    if (Wrapping()) WrapBackward(a.line);
    a.changed = -1;
  }
  a.column = stop;
  if (a.column < a.left_column) {
    a.left_column = a.column;
    redraw_ = true;
  } else {
    PrintRow(a.line);
  }
}

void TextEditor::DeleteCursorLine() {
  EditArea& a = *a_;
  if (a.line > a.last_line) return;
  // The row is painted before the deletion and the delay holds it on the screen, since the redraw
  // comes only later, in AfterKey.
  const int row = a.screen_row + a.line - a.top_line;
  kit::PaintRegion(k_, row, a.screen_column, row, a.screen_column + a.width - 1,
                   kDeletedRowAttribute);
  DeleteLine(a.line);
  kit::TickDelay(k_, 1);
  redraw_ = true;
  a.changed = -1;
}

void TextEditor::InsertEmptyLine() {
  // With the last line in use the insert would push it out of the text.
  if (!Line(ub_).empty()) {
    kit::Beep(k_);
    return;
  }
  // The cursor's line and those below move down while the cursor stays, so it ends on the new
  // empty line.
  InsertLine(a_->line, {});
  redraw_ = true;
  a_->changed = -1;
}

// ---- extended keys ------------------------------------------------------------------------

bool TextEditor::SecondKeyWaiting(std::uint8_t scan) {
  // A waiting key is compared as its negated scan code and, on a match, taken from the queue, so
  // that two quick arrow presses become one step of 2 with one screen update.
  if (kit::KeyPeek(k_) != -scan) return false;
  kit::PollKey(k_);
  return true;
}

void TextEditor::ExtendedKey(std::uint8_t scan) {
  EditArea& a = *a_;
  namespace s = pc::scan;
  switch (scan) {
    case s::kUp:
      Up();
      break;
    case s::kDown:
      Down();
      break;
    case s::kLeft:
      Left();
      break;
    case s::kRight:
      Right();
      break;
    case s::kCtrlLeft:
      WordLeft();
      break;
    case s::kCtrlRight:
      WordRight();
      break;
    case s::kHome:
      Home();
      break;
    case s::kEnd:
      // Leaves room for the blanks due before a next word: behind "End." the column is 4 + 2 + 1 =
      // 7, on an empty line it is 1.
      a.column = Length(a.line) + SentenceGap(Line(a.line)) + 1;
      EnsureVisible();
      break;
    case s::kCtrlHome:
      a.line = a.top_line;
      break;
    case s::kCtrlEnd:
      a.line = std::min(WindowLastLine(), ub_);
      break;
    case s::kPgUp:
      if (a.top_line > 1) {
        // Near the top the page is cut short: top_line 5 with 10 rows moves 4 lines. The cursor
        // moves by the same number and so keeps its screen row.
        const int moved = a.top_line - std::max(1, a.top_line - a.rows);
        a.top_line -= moved;
        a.line -= moved;
        redraw_ = true;
      }
      break;
    case s::kPgDn:
      if (ub_ - 2 * a.rows < a.top_line) {
        const int top = std::max(1, ub_ - a.rows + 1);
        a.line += top - a.top_line;
        a.top_line = top;
      } else {
        a.top_line += a.rows;
        a.line += a.rows;
      }
      redraw_ = true;
      break;
    case s::kCtrlPgUp:
      a.line = a.column = a.top_line = a.left_column = 1;
      redraw_ = true;
      break;
    case s::kCtrlPgDn:
      CtrlPgDn();
      break;
    case s::kIns:
      insert_ = !insert_;
      ApplyCursorShape(1);
      break;
    case s::kDel:
      Delete();
      break;
    case s::kShiftTab:
      ShiftTab();
      break;
    default:  // the mouse click pseudo key too: its move has already happened
      a.key_not_handled = -1;
      break;
  }
}

void TextEditor::Up() {
  EditArea& a = *a_;
  const int step = SecondKeyWaiting(pc::scan::kUp) ? 2 : 1;
  a.line = std::max(1, a.line - step);
  if (a.line >= a.top_line) return;
  const int by = a.top_line - a.line;
  a.top_line = a.line;
  if (by >= a.rows) {
    redraw_ = true;
    return;
  }
  kit::ScrollDown(k_, a.screen_row, a.screen_column, a.screen_row + a.rows - 1,
                  a.screen_column + a.width - 1, by, 0);
  PrintRows(a.top_line, by, a.left_column, a.width, a.screen_column, kit::kKeepColours);
}

void TextEditor::Down() {
  EditArea& a = *a_;
  const int step = SecondKeyWaiting(pc::scan::kDown) ? 2 : 1;
  a.line = std::min(ub_, a.line + step);
  if (a.line <= WindowLastLine()) return;
  // Taken before top_line changes, because WindowLastLine is derived from it; the print below then
  // relies on the new value.
  const int by = a.line - WindowLastLine();
  a.top_line += by;
  if (by >= a.rows) {
    redraw_ = true;
    return;
  }
  kit::ScrollUp(k_, a.screen_row, a.screen_column, a.screen_row + a.rows - 1,
                a.screen_column + a.width - 1, by, 0);
  PrintRows(WindowLastLine() - by + 1, by, a.left_column, a.width, a.screen_column,
            kit::kKeepColours);
}

void TextEditor::Left() {
  EditArea& a = *a_;
  if (a.column > 1) {
    const int step = SecondKeyWaiting(pc::scan::kLeft) ? 2 : 1;
    a.column = std::max(1, a.column - step);
    if (a.column >= a.left_column) return;
    const int by = a.left_column - a.column;
    a.left_column = a.column;
    if (by >= a.width) {
      redraw_ = true;
      return;
    }
    kit::ScrollRight(k_, a.screen_row, a.screen_column, a.screen_row + a.rows - 1,
                     a.screen_column + a.width - 1, by, 0);
    PrintRows(a.top_line, a.rows, a.left_column, by, a.screen_column, kit::kKeepColours);
  } else if (a.line > 1 && Wrapping()) {
    // At column 1 the cursor goes up to the margin column, whatever the length of that line.
    // Without wrapping it stays put.
    a.column = a.wrap_column;
    a.left_column = std::max(a.wrap_column - a.width + 1, 1);
    --a.line;
    EnsureVisible();
    redraw_ = true;
  }
}

void TextEditor::Right() {
  EditArea& a = *a_;
  if (a.column < 256) {
    const int step = SecondKeyWaiting(pc::scan::kRight) ? 2 : 1;
    a.column = std::min(kMaxColumn, a.column + step);
    if (a.column > WindowLastColumn()) {
      // Only the columns uncovered at the right edge are printed after the scroll: with width 20
      // and `by` 1, that is one text column, at screen offset 19.
      const int by = a.column - WindowLastColumn();
      a.left_column += by;
      if (by >= a.width) {
        redraw_ = true;
      } else {
        kit::ScrollLeft(k_, a.screen_row, a.screen_column, a.screen_row + a.rows - 1,
                        a.screen_column + a.width - 1, by, 0);
        PrintRows(a.top_line, a.rows, WindowLastColumn() - by + 1, by,
                  a.screen_column + a.width - by, kit::kKeepColours);
      }
    }
  }
  // With wrapping, the margin ends the line for the cursor too, and the next step leads to column
  // 1 of the line below, or of the same line when it is the last.
  if (Wrapping() && a.column > a.wrap_column) {
    a.column = 1;
    a.left_column = 1;
    a.line = std::min(a.line + 1, ub_);
    EnsureVisible();
    redraw_ = true;
  }
}

void TextEditor::WordLeft() {
  EditArea& a = *a_;
  for (;;) {
    if (a.column == 1 && a.line > 1) {
      --a.line;
      a.column = std::max(Length(a.line), 1);
    }
    bool in_word = false;
    // Walks left until a delimiter follows a word, then steps back onto the word: in "foo bar"
    // from column 7 it passes 6 and 5, meets the blank at 4 and ends at 5.
    while (a.column > 1) {
      --a.column;
      if (!IsWordDelimiter(Line(a.line), a.column)) {
        in_word = true;
      } else if (in_word) {
        ++a.column;
        break;
      }
    }
    // Ending on a delimiter means that no word was found here, so the search goes on in the line
    // above.
    if (!(a.line > 1 && IsWordDelimiter(Line(a.line), a.column))) break;
  }
  EnsureVisible();
}

void TextEditor::WordRight() {
  EditArea& a = *a_;
  for (;;) {
    while (a.column <= Length(a.line) && !IsWordDelimiter(Line(a.line), a.column)) ++a.column;
    while (a.column <= Length(a.line) && IsWordDelimiter(Line(a.line), a.column)) ++a.column;
    // Ends on the start of a word, or behind the end of the last line in use.
    if (a.column <= Length(a.line) || a.last_line <= a.line) break;
    a.column = 1;
    ++a.line;
    // A line that opens with a word is the target itself; otherwise another round skips its
    // leading delimiters, or the whole line when it is empty.
    if (!IsWordDelimiter(Line(a.line), a.column)) break;
  }
  EnsureVisible();
}

void TextEditor::Home() {
  EditArea& a = *a_;
  const int first = LeadingBlanks(Line(a.line)) + 1;
  // On "  abc" the first press goes to column 3 and a second one to column 1.
  a.column = a.column == first ? 1 : first;
  EnsureVisible();
}

void TextEditor::CtrlPgDn() {
  // Acts whenever some line is in use; the top line never goes below 1.
  EditArea& a = *a_;
  if (a.last_line <= 0) return;
  a.line = a.last_line;
  if (!(a.line > a.top_line && a.line <= WindowLastLine()))
    a.top_line = std::max(1, a.line - a.rows + 1);
  a.column = Length(a.line) + 1;
  if (a.column >= a.left_column + a.width)
    a.left_column = a.column - a.width + 1;
  else if (a.column < a.left_column)
    a.left_column = std::max(1, a.column - a.width + 1);
  redraw_ = true;
}

void TextEditor::Delete() {
  EditArea& a = *a_;
  std::string& line = Line(a.line);
  if (a.column > static_cast<int>(line.size())) {
    // The next line is pulled up without its leading blanks and with no gap added: "ab" with the
    // cursor at column 5 and "  cd" below become "ab  cd".
    line.resize(static_cast<std::size_t>(a.column - 1), ' ');
    if (a.line < ub_) {
      const std::string& next = Line(a.line + 1);
      line += next.substr(static_cast<std::size_t>(LeadingBlanks(next)));
    }
    // From the last line this passes ub_ + 1, which is past last_line, so DeleteLine returns at
    // once.
    DeleteLine(a.line + 1);
    redraw_ = true;
    if (Wrapping()) {
      // The joined line may be too long, so its excess goes down before WrapBackward looks for
      // room to fill.
      WrapForward(a.line);
      WrapBackward(a.line);
    }
  } else {
    line.erase(static_cast<std::size_t>(a.column - 1), 1);
    PrintRow(a.line);
    if (Wrapping()) WrapBackward(a.line);
  }
  a.changed = -1;
  MarkModified();
}

}  // namespace calendar
