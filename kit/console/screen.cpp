// SPDX-License-Identifier: MIT
#include "kit/console/screen.h"

#include "kit/console/numbers.h"
#include "kit/context/context.h"

namespace kit {
namespace {

// Writes text straight into the active page's video memory, with the colours, window rows and
// pending wrap kept in k.console and the cursor in the video BIOS. The BIOS counts rows and
// columns from 0, the functions offered to callers from 1. A character in the last column only
// sets wrap_pending, and the next one starts a new line first, so code that places the cursor
// elsewhere clears the flag. PutText asks for a present once its whole text is in memory.
constexpr int kZoneWidth = 14;

pc::VideoBios& Video(Context& k) {
  return k.Machine().Video();
}
int ActivePage(Context& k) {
  return Video(k).GetMode().active_page;
}
int Columns(Context& k) {
  return Video(k).GetMode().columns;
}

// A cell takes two bytes: with 80 columns, row 2, column 3 lies (80 + 2) * 2 = 164 bytes past the
// page's base.
pc::Address CellAddress(Context& k, int row, int column) {
  return Video(k).ActivePageBase() +
         static_cast<pc::Address>(((row - 1) * Columns(k) + (column - 1)) * 2);
}

pc::CursorPosition Cursor(Context& k) {
  return Video(k).GetCursorPosition(ActivePage(k));
}

void SetCursor(Context& k, int row, int column) {
  Video(k).SetCursorPosition(ActivePage(k), {row - 1, column - 1});
}

void ScrollWindowUp(Context& k) {
  pc::Machine& m = k.Machine();
  const int columns = Columns(k);
  // Goes from the top down, so that each row is copied up before the next step overwrites it.
  for (int row = k.console.window_top; row < k.console.window_bottom; ++row)
    for (int c = 1; c <= columns; ++c)
      m.PokeWord(CellAddress(k, row, c), m.PeekWord(CellAddress(k, row + 1, c)));
  // The freed row takes the current colours, not those of the text that moved up.
  const std::uint16_t blank = static_cast<std::uint16_t>(CurrentAttribute(k) << 8 | ' ');
  for (int c = 1; c <= columns; ++c) m.PokeWord(CellAddress(k, k.console.window_bottom, c), blank);
}

void NewLine(Context& k) {
  k.console.wrap_pending = false;
  const int row = Cursor(k).row + 1;
  // The window's last row scrolls; a row outside the window only returns to column 1.
  if (row == k.console.window_bottom) ScrollWindowUp(k);
  SetCursor(k, row < k.console.window_bottom ? row + 1 : row, 1);
}

// Writes characters at the cursor of the active page as the BIOS teletype would, asking the
// video BIOS for the mode and the cursor once per run of text rather than once per character.
class Writer {
 public:
  explicit Writer(Context& k)
      : k_(k),
        video_(Video(k)),
        page_(video_.GetMode().active_page),
        columns_(video_.GetMode().columns),
        base_(video_.ActivePageBase()),
        attribute_(static_cast<std::uint16_t>(CurrentAttribute(k) << 8)),
        pos_(video_.GetCursorPosition(page_)) {}
  // The BIOS cursor gets the final position only here, so code that reads the cursor must wait
  // until the Writer is gone.
  ~Writer() { video_.SetCursorPosition(page_, pos_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Put(std::uint8_t c) {
    if (k_.console.wrap_pending) {
      // NewLine works on the BIOS cursor, so pos_ is handed over before the call and read back
      // after it.
      video_.SetCursorPosition(page_, pos_);
      NewLine(k_);  // may scroll the window
      pos_ = video_.GetCursorPosition(page_);
    }
    k_.Machine().PokeWord(base_ + static_cast<pc::Address>((pos_.row * columns_ + pos_.column) * 2),
                          attribute_ | c);
    // The position stays on the last column while the wrap is pending, so filling the window's
    // bottom row does not scroll it until another character comes.
    if (pos_.column + 1 >= columns_)
      k_.console.wrap_pending = true;
    else
      ++pos_.column;
  }

 private:
  Context& k_;
  // Members are initialised in this order: video_ and page_ must stay ahead of pos_, which is read
  // through them.
  pc::VideoBios& video_;
  const int page_, columns_;
  const pc::Address base_;
  const std::uint16_t attribute_;
  pc::CursorPosition pos_;
};

void PutChar(Context& k, std::uint8_t c) {
  Writer(k).Put(c);
}

}  // namespace

std::uint8_t CurrentAttribute(const Context& k) {
  const int fg = k.console.foreground, bg = k.console.background;
  // Bit 16 of the foreground becomes the attribute's top bit: foreground 20 on background 1 gives
  // 0x10 | 0x04 | 0x80 = 0x94.
  return static_cast<std::uint8_t>(((bg & 15) << 4) | (fg & 15) | ((fg & 16) ? 0x80 : 0));
}

void SetTextMode(Context& k) {
  Video(k).SetMode(3);
  k.console = ConsoleState{};
}

void Locate(Context& k, std::optional<int> row, std::optional<int> column,
            std::optional<int> cursor_on, std::optional<int> start_line,
            std::optional<int> stop_line) {
  const pc::CursorPosition pos = Cursor(k);
  if (row || column) {
    SetCursor(k, row.value_or(pos.row + 1), column.value_or(pos.column + 1));
    // Without this the next character would still start a new line instead of landing at the place
    // just set.
    k.console.wrap_pending = false;
  }
  if (cursor_on || start_line || stop_line) {
    pc::CursorShape shape = Video(k).GetCursorShape();
    // Bit 0x20 of the start line hides the cursor and the low five bits hold the line itself, so
    // either can change while the other is kept.
    bool hidden = shape.start & 0x20;
    if (cursor_on) hidden = *cursor_on == 0;
    std::uint8_t start = shape.start & 0x1F;
    if (start_line) start = static_cast<std::uint8_t>(*start_line & 0x1F);
    if (stop_line) shape.end = static_cast<std::uint8_t>(*stop_line & 0x1F);
    shape.start = static_cast<std::uint8_t>(start | (hidden ? 0x20 : 0));
    Video(k).SetCursorShape(shape);
  }
}

void SetColour(Context& k, int foreground, std::optional<int> background) {
  k.console.foreground = foreground & 31;
  if (background) k.console.background = *background & 15;
}

void ClearWindow(Context& k) {
  const int columns = Columns(k);
  const std::uint16_t blank = static_cast<std::uint16_t>(CurrentAttribute(k) << 8 | ' ');
  for (int row = k.console.window_top; row <= k.console.window_bottom; ++row)
    for (int c = 1; c <= columns; ++c) k.Machine().PokeWord(CellAddress(k, row, c), blank);
  SetCursor(k, k.console.window_top, 1);
  k.console.wrap_pending = false;
}

void SetTextWindow(Context& k, int top, int bottom) {
  k.console.window_top = top;
  k.console.window_bottom = bottom;
  SetCursor(k, top, 1);
  k.console.wrap_pending = false;
}

void SetTextWindow(Context& k) {
  SetTextWindow(k, 1, 25);
}

void PutText(Context& k, std::string_view text) {
  {
    // The inner scope ends the Writer, which sets the BIOS cursor, before the present is asked
    // for.
    Writer w(k);
    for (unsigned char c : text) w.Put(c);
  }
  k.Machine().PresentSoon();
}

bool FrameDue(Context& k) {
  return k.Machine().PresentDue();
}

void PutLine(Context& k, std::string_view text) {
  PutText(k, text);
  // A text that fills the row leaves a wrap pending; NewLine clears it, so the cursor goes down
  // one row, not two.
  NewLine(k);
}

void PutZoned(Context& k, std::string_view text) {
  PutText(k, text);
  // With a wrap pending the cursor still stands on the last column, so the text counts as ending
  // one past it.
  const int column = k.console.wrap_pending ? Columns(k) + 1 : Cursor(k).column + 1;
  // Zones start at columns 1, 15, 29 and so on: column 14 leads to 15, column 15 to 29. From
  // column 71 the next would be 85, past an 80-column row, so a new line starts instead.
  const int next_zone = ((column - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next_zone > Columns(k)) {
    NewLine(k);
    return;
  }
  while (Cursor(k).column + 1 < next_zone) PutChar(k, ' ');
}

void PutFormatted(Context& k, double value, std::string_view picture) {
  PutText(k, FormatPicture(value, picture));
}

int ReadCell(Context& k, int row, int column) {
  return k.Machine().Peek(CellAddress(k, row, column));
}

int CursorRow(Context& k) {
  return Cursor(k).row + 1;
}

int CursorColumn(Context& k) {
  return Cursor(k).column + 1;
}

}  // namespace kit
