// SPDX-License-Identifier: MIT
// The editor's calls: initialising, preparing the text, reading keys and the mouse, keeping
// the cursor in view and drawing only what changed.
#include "calendar/textedit/text_edit.h"

#include <algorithm>

#include "calendar/textedit/text_ops.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/context/context.h"
#include "kit/dosfile/dosfile.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "kit/region/text_rows.h"

namespace calendar {
namespace {

// Runs the editing session and keeps the screen in step with the text. EditText binds the caller's
// text and area anew on each call, sets up as the action asks, then either loops until Esc or
// handles a single key. A key passes through ActOnKey, which changes text and cursor, and then
// AfterKey, which moves the window to the cursor and paints if `redraw_` is set. The caller's
// vector is edited in place, with `ub_` as its last usable line.
constexpr int kLeftButton = 1;
constexpr int kMouseColumnPx = 8;

// Adapters whose cursor cell is 8 scan lines high.
bool ShortCursorCell(kit::Adapter adapter) {
  return adapter == kit::Adapter::kCga || adapter == kit::Adapter::kEgaColour ||
         adapter == kit::Adapter::kEgaSwitch6;
}

}  // namespace

void TextEditor::EditText(std::vector<std::string>& text, std::string& key, EditAction& action,
                          EditArea& area) {
  text_ = &text;
  a_ = &area;
  if (action == EditAction::kRestore) {
    RestoreScreen();
    action = EditAction::kStart;
    return;
  }
  modal_ = action == EditAction::kModal;
  if (action == EditAction::kModal || action == EditAction::kStart) Initialise();
  // Must follow Initialise, which raises the cursor and window positions to at least 1 and fixes
  // the window size that Prepare uses.
  if (action != EditAction::kNextKey) Prepare(action);
  if (modal_) {
    AfterKey();
    for (;;) {
      // The key passed in by the caller is not used in a modal edit. An empty result means no key
      // yet, so the loop polls again.
      const std::string k = ReadKey();
      if (k.empty()) continue;
      if (!ActOnKey(k)) return;
      AfterKey();
    }
  }
  if (!key.empty()) ActOnKey(key);
  AfterKey();
  // The new key is only handed back. The caller passes it in on the next call and can look at it,
  // change it or drop it before that.
  key = action == EditAction::kNextKey ? ReadKey() : std::string();
  action = EditAction::kNextKey;
  a_->insert_state = insert_ ? -1 : 1;
}

void TextEditor::Initialise() {
  EditArea& a = *a_;
  a.status = kStatusNormal;
  previous_margin_ = a.wrap_column;
  a.tab_width = std::max(a.tab_width, 1);
  // Every value but 1 starts in insert mode, including the 0 of a fresh EditArea.
  insert_ = a.insert_state != 1;
  lowest_text_code_ = 32;
  modified_ = false;

  kit::VideoDetect(k_);
  bottom_scan_ = ShortCursorCell(k_.video.adapter) ? 7 : 12;
  kit::Locate(k_, {}, {}, 0, bottom_scan_ - 1, bottom_scan_);
  screen_rows_ = kit::VideoMode(k_).rows;
  cell_height_ = kit::CellHeight(k_);

  // The window's top left corner is wherever the console cursor stands when the edit starts.
  a.screen_row = kit::CursorRow(k_);
  a.screen_column = kit::CursorColumn(k_);
  a.rows = std::clamp(a.rows, 1, screen_rows_ - a.screen_row + 1);
  // Keeps the window on the 80 columns: from screen column 61 at most 81 - 61 = 20 fit.
  a.width = std::clamp(a.width, 1, 81 - a.screen_column);

  saved_screen_.assign(static_cast<std::size_t>(screen_rows_) * 80 + 2, 0);
  // Saved before the editor draws its window, so that RestoreScreen can bring back what was under
  // it.
  kit::SaveRegion(k_, 1, 1, screen_rows_, 80, saved_screen_);

  a.left_column = std::max(a.left_column, 1);
  a.column = std::max(a.column, 1);
  a.top_line = std::max(a.top_line, 1);
  a.line = std::max(a.line, 1);
  EnsureVisible();
}

void TextEditor::Prepare(EditAction action) {
  EditArea& a = *a_;
  ub_ = static_cast<int>(text_->size()) - 1;
  a.last_line = 0;
  // Searched from the end, so empty lines between used ones still count as in use.
  for (int n = ub_; n >= 1; --n)
    if (!Line(n).empty()) {
      a.last_line = n;
      break;
    }
  a.line = std::min(a.line, std::max(ub_, 1));
  if (a.wrap_column != 0) a.wrap_column = std::clamp(a.wrap_column, 10, 255);
  // While wrapping, character 255 in the text forces a line break; with -1 HardBreakIn finds none.
  hard_break_ = a.wrap_column != 0 ? 255 : -1;
  if (Wrapping()) {
    if (action == EditAction::kRewrap) {
      WrapForward(a.line);
      WrapBackward(a.line);
    } else {
      Reflow(1);
    }
    // WrapBackward compares the new margin with the previous one, so the old value has to last
    // until the wrapping is done.
    previous_margin_ = a.wrap_column;
  }
  redraw_ = true;
  // A cursor below or right of the window is brought back to its edge; the window does not move to
  // the cursor here.
  a.line = std::min(a.line, WindowLastLine());
  a.column = std::min(a.column, WindowLastColumn());
  ApplyCursorShape(0);
}

bool TextEditor::ActOnKey(const std::string& key) {
  EditArea& a = *a_;
  // Puts the console cursor on the text cursor, since TypeText paints without naming a position.
  ShowCursor();
  a.key_not_handled = 0;
  if (key.size() == 1) {
    const auto code = static_cast<unsigned char>(key[0]);
    // After Ctrl-P the limit is 0, so even Esc counts as text and does not end a modal edit.
    if (code >= lowest_text_code_)
      TypeText(key[0]);
    else if (code == 27 && modal_) {
      RestoreScreen();
      kit::Locate(k_, {}, {}, {}, bottom_scan_ - 1, bottom_scan_);
      return false;
    } else {
      ControlKey(key[0]);
    }
    // Tested after the key has been carried out, so the edit stands and the status only reports
    // the shortage.
    if (kit::FreeMemory(k_) < 1280) {
      kit::Beep(k_);
      a.status = kStatusLowMemory;
    }
  } else if (key.size() == 2 && key[0] == '\0') {
    ExtendedKey(static_cast<std::uint8_t>(key[1]));
  } else {
    a.key_not_handled = -1;
  }
  return true;
}

void TextEditor::AfterKey() {
  // Whatever the key did (a join that wraps on, a pulled-up word), the window follows the
  // cursor before anything is drawn.
  EnsureVisible();
  // Trailing blanks go only once the cursor has left the line; trimming sooner would take away a
  // blank just typed between two words.
  if (modified_ && a_->line != modified_line_ && modified_line_ >= 1 && modified_line_ <= ub_) {
    Line(modified_line_) = kit::TrimRight(Line(modified_line_));
    modified_ = false;
  }
  if (redraw_) Redraw();
  ShowCursor();
}

std::string TextEditor::ReadKey() {
  EditArea& a = *a_;
  std::string key = kit::PollKey(k_);
  const kit::MousePressCount p = kit::MousePresses(k_, kLeftButton);
  a.presses = p.presses;
  if (p.presses > 0 || p.buttons != 0) {
    int x_px = p.x_px, y_px = p.y_px;
    // With a button held but no new press, the position comes from MouseRaw instead of the press
    // record.
    if (p.presses == 0) {
      const kit::MousePixels raw = kit::MouseRaw(k_);
      x_px = raw.x_px;
      y_px = raw.y_px;
    }
    // Pixels count from 0 and cells from 1: with 8 pixels to a row, y 20 gives 20 / 8 + 1 = 3.
    a.mouse_row = y_px / cell_height_ + 1;
    a.mouse_column = x_px / kMouseColumnPx + 1;
    const bool in_window = a.mouse_row >= a.screen_row && a.mouse_row < a.screen_row + a.rows &&
                           a.mouse_column >= a.screen_column &&
                           a.mouse_column < a.screen_column + a.width;
    // A press inside the window moves the cursor at once, limited to the last line, and is handed
    // on as kMouseClickKey. A press outside stays in `presses` with its cell, for the caller to
    // act on.
    if (p.presses > 0 && in_window) {
      a.line = std::min(a.top_line + a.mouse_row - a.screen_row, std::max(ub_, 1));
      a.column = a.left_column + a.mouse_column - a.screen_column;
      key = kMouseClickKey;
      a.presses = 0;
    }
  }
  return key;
}

void TextEditor::EnsureVisible() {
  EditArea& a = *a_;
  if (a.column >= a.left_column + a.width) {
    a.left_column = a.column - a.width + 1;
    redraw_ = true;
  } else if (a.column < a.left_column) {
    // Puts the cursor at the right edge where it can, so the text before it shows: with width 20,
    // column 25 gives left_column 6, and column 5 gives 1.
    a.left_column = std::max(1, a.column - a.width + 1);
    redraw_ = true;
  }
  if (a.line >= a.top_line + a.rows) {
    a.top_line = a.line - a.rows + 1;
    redraw_ = true;
  } else if (a.line < a.top_line) {
    a.top_line = a.line;
    redraw_ = true;
  }
}

void TextEditor::ShowCursor() {
  const EditArea& a = *a_;
  kit::Locate(k_, a.screen_row + a.line - a.top_line, a.screen_column + a.column - a.left_column,
              1);
}

void TextEditor::ApplyCursorShape(int visible) {
  const int start = insert_ ? bottom_scan_ / 2 : bottom_scan_ - 1;
  kit::Locate(k_, {}, {}, visible, start, bottom_scan_);
}

void TextEditor::Redraw() {
  const EditArea& a = *a_;
  // Cursor and mouse pointer stay hidden while the window is painted; AfterKey shows the cursor
  // again.
  kit::Locate(k_, {}, {}, 0);
  kit::MouseHide(k_);
  kit::Locate(k_, a.screen_row, a.screen_column);
  // With 20 lines, top_line 15 and 10 rows, 6 lines are shown and the other 4 rows are printed as
  // empty lines below.
  const int shown = std::clamp(ub_ - a.top_line + 1, 0, a.rows);
  kit::PrintLines(k_, std::span(*text_).subspan(static_cast<std::size_t>(a.top_line), shown),
                  a.left_column, a.width, Colour());
  if (shown < a.rows) {
    kit::Locate(k_, a.screen_row + shown, a.screen_column);
    const std::vector<std::string> empty(static_cast<std::size_t>(a.rows - shown));
    kit::PrintLines(k_, empty, 1, a.width, Colour());
  }
  kit::MouseShow(k_);
  redraw_ = false;
}

// Screen rows are derived from top_line, so callers that scroll must change it first. Lines
// outside the text and columns behind a line's end come out as blanks, which wipe what the cells
// showed before.
void TextEditor::PrintRows(int first, int count, int text_column, int columns, int screen_column,
                           std::uint8_t attribute) {
  const EditArea& a = *a_;
  for (int n = first; n < first + count; ++n) {
    std::string shown;
    if (n >= 1 && n <= ub_ && text_column <= Length(n))
      shown = Line(n).substr(static_cast<std::size_t>(text_column - 1),
                             static_cast<std::size_t>(columns));
    shown.resize(static_cast<std::size_t>(columns), ' ');
    kit::PutTextAt(k_, shown, a.screen_row + n - a.top_line, screen_column, attribute);
  }
}

void TextEditor::PrintRow(int line) {
  const EditArea& a = *a_;
  // A line outside the window has no row of its own, and printing it would write over the screen
  // around the window.
  if (line < a.top_line || line > WindowLastLine()) return;
  PrintRows(line, 1, a.left_column, a.width, a.screen_column, kit::kKeepColours);
}

void TextEditor::RestoreScreen() {
  // An empty buffer means that nothing was saved or that it was already put back, so kRestore
  // after Esc does nothing.
  if (saved_screen_.empty()) return;
  kit::RestoreRegion(k_, 1, 1, screen_rows_, 80, saved_screen_);
  saved_screen_.clear();
  saved_screen_.shrink_to_fit();
}

int TextEditor::WindowLastLine() const {
  // Can lie beyond `ub_` when the text is short, which is why Ctrl-End limits it.
  return a_->top_line + a_->rows - 1;
}

int TextEditor::WindowLastColumn() const {
  return a_->left_column + a_->width - 1;
}

std::uint8_t TextEditor::Colour() const {
  return static_cast<std::uint8_t>(a_->colour & 0xFF);
}

}  // namespace calendar
