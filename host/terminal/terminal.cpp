#include "host/terminal/terminal.h"

#include <langinfo.h>
#include <termios.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/cp437/cp437.h"
#include "host/terminal/emergency_restore.h"
#include "host/terminal/keymap.h"
#include "pc/machine.h"

// Last: its macros (move, erase, timeout, ...) must not reach the other headers.
#include <curses.h>

namespace host {
namespace {

// How long an idle program waits on the input before it gets control back: short while things
// happen, longer once nothing has for a while. Input ends the wait at once either way; only a
// program watching the clock sees the difference, and a tick is 55 ms.
constexpr int kIdleWaitMs = 10;
constexpr int kQuietWaitMs = 40;
constexpr std::chrono::seconds kQuietAfter{1};
constexpr int kEscDelayMs = 25;
constexpr int kReportWaitMs = 50;
constexpr std::size_t kReportLimit = 24;

// metaSendsEscape (Alt-letter as Esc + letter, not a Latin-1 character), then button-event
// mouse tracking in the SGR encoding.
constexpr std::string_view kModesOn = "\x1b[?1036h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kModesOff = "\x1b[?1006l\x1b[?1002l\x1b[?1036l";

// Non-ASCII glyphs come out blank unless the character type is UTF-8. Only LC_CTYPE is taken
// from the environment, so number formatting stays that of the C locale.
void UseUtf8Ctype() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// A key code no terminfo entry uses, for the SGR mouse prefix.
int FreeKeyCode() {
  int code = KEY_MAX + 1;
  while (keybound(code, 0) != nullptr) ++code;
  return code;
}

std::FILE* OpenStream(int fd, const char* mode) {
  const int copy = dup(fd);
  std::FILE* f = copy < 0 ? nullptr : fdopen(copy, mode);
  if (f == nullptr && copy >= 0) close(copy);
  return f;
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  termios saved{};
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0)
    throw std::runtime_error("the input is not a terminal");
  UseUtf8Ctype();
  in_ = OpenStream(in_fd, "r");
  out_ = OpenStream(out_fd, "w");
  if (in_ != nullptr && out_ != nullptr) screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    throw std::runtime_error("cannot drive this terminal (is TERM set?)");
  }
  set_term(screen_);
  raw();  // every control letter is a key, Ctrl-C and Ctrl-S included
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  if (has_colors()) start_color();
  depth_ = DepthFor(has_colors(), COLORS, COLOR_PAIRS);
  if (depth_ == ColourDepth::kEight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (const PairColours& p : PairsFor(depth_))
    init_pair(static_cast<short>(p.pair), static_cast<short>(p.foreground),
              static_cast<short>(p.background));
  mouse_key_ = FreeKeyCode();
  define_key("\x1b[<", mouse_key_);
  curs_set(0);
  erase();
  refresh();
  Write(kModesOn);
  const std::string reset =
      std::string(kModesOff) + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  ArmEmergencyRestore(in_fd, out_fd, saved, reset);
  Resized();
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  if (screen_ == nullptr) return;
  set_term(screen_);
  Write(kModesOff);
  curs_set(1);
  endwin();
  DisarmEmergencyRestore();
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(in_);
  std::fclose(out_);
}

void Terminal::Suspend() {
  if (screen_ == nullptr) return;
  Write(kModesOff);
  def_prog_mode();
  endwin();
}

void Terminal::Resume() {
  if (screen_ == nullptr) return;
  reset_prog_mode();
  Write(kModesOn);
  Resized();
}

std::chrono::milliseconds Terminal::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void Terminal::Bell() {
  beep();
}

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// ---- output -------------------------------------------------------------------------------

void Terminal::Resized() {
  too_small_ = LINES < kRows || COLS < kColumns;
  erase();
  if (too_small_) {
    const std::string notice =
        "needs 80 x 25 (now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
    mvaddnstr(0, 0, notice.c_str(), COLS);
    curs_set(0);
    cursor_shown_ = false;
  }
  // Everything goes out again once the screen fits.
  clearok(curscr, TRUE);
  refresh();
  shadow_.clear();
  cursor_row_ = cursor_column_ = -1;
}

void Terminal::DrawCell(int row, int column, DrawnCell cell, bool mono) {
  const CellStyle style = StyleFor(cell.attribute, mono, depth_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.underline) attrs |= A_UNDERLINE;
  if (style.reverse) attrs |= A_REVERSE;
  const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  int pair = style.pair;
  cchar_t c{};
  setcchar(&c, glyph, attrs, 0, &pair);
  mvadd_wch(row, column, &c);  // ERR on the bottom-right cell although it draws
}

void Terminal::Draw(pc::Machine& machine) {
  if (too_small_ || screen_ == nullptr) return;
  if (!shadow_.empty() && machine.ScreenGeneration() == drawn_generation_) return;
  drawn_generation_ = machine.ScreenGeneration();
  const pc::ScreenView v = machine.View();
  const int columns = std::min(v.columns, COLS);
  const int rows = std::min(v.rows, LINES);
  if (columns != shadow_columns_ || rows != shadow_rows_ || shadow_.empty()) {
    if (!shadow_.empty()) erase();  // a mode with fewer cells leaves nothing stale behind
    shadow_.assign(static_cast<std::size_t>(columns * rows), DrawnCell{});
    shadow_columns_ = columns;
    shadow_rows_ = rows;
    // A cell that cannot come from memory: the first frame draws everything.
    for (DrawnCell& c : shadow_) c = {0, 0xFF};
  }
  bool changed = false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint8_t* p = v.cells + (r * v.columns + c) * 2;
      DrawnCell cell{p[0], p[1]};
      if (v.pointer_visible && r == v.pointer_row && c == v.pointer_column) {
        // The driver's text pointer: (cell AND screen mask) XOR cursor mask.
        const std::uint16_t word = static_cast<std::uint16_t>(cell.ch | (cell.attribute << 8));
        const std::uint16_t shown = (word & v.pointer_screen_mask) ^ v.pointer_cursor_mask;
        cell = {static_cast<std::uint8_t>(shown & 0xFF), static_cast<std::uint8_t>(shown >> 8)};
      }
      DrawnCell& drawn = shadow_[static_cast<std::size_t>(r * columns + c)];
      if (drawn == cell) continue;
      drawn = cell;
      DrawCell(r, c, cell, v.mono);
      changed = true;
    }
  }
  const bool show_cursor = v.cursor_visible && v.cursor.row < rows && v.cursor.column < columns;
  if (show_cursor != cursor_shown_ ||
      (show_cursor && (v.cursor.row != cursor_row_ || v.cursor.column != cursor_column_))) {
    changed = true;
    cursor_shown_ = show_cursor;
    cursor_row_ = v.cursor.row;
    cursor_column_ = v.cursor.column;
    curs_set(show_cursor ? 1 : 0);
  }
  if (!changed) return;
  if (cursor_shown_) move(cursor_row_, cursor_column_);
  wnoutrefresh(stdscr);
  doupdate();
  last_activity_ = Now();
}

// ---- input --------------------------------------------------------------------------------

void Terminal::Idle(pc::Machine& machine) {
  Draw(machine);
  // Waiting inside ncurses (poll on the input) rather than spinning keeps an idle program at
  // no CPU to speak of.
  ReadInput(machine, Now() - last_activity_ > kQuietAfter ? kQuietWaitMs : kIdleWaitMs);
}

void Terminal::Poll(pc::Machine& machine) {
  Draw(machine);
  ReadInput(machine, 0);
}

void Terminal::ReadInput(pc::Machine& machine, int wait_ms) {
  wint_t ch = 0;
  timeout(wait_ms);
  int kind = get_wch(&ch);
  timeout(0);
  if (kind != ERR) last_activity_ = Now();
  while (kind != ERR) {
    HandleInput(machine, kind, ch);
    kind = get_wch(&ch);
  }
}

void Terminal::Key(pc::Machine& machine, std::optional<pc::KeyCode> key) {
  // While the notice shows, the user cannot see what a key would do: refused like a key that
  // has no code.
  if (key && !too_small_) {
    machine.HostKey(*key);
  } else {
    Bell();
  }
}

void Terminal::HandleInput(pc::Machine& machine, int kind, unsigned ch) {
  if (kind == KEY_CODE_YES) {
    if (static_cast<int>(ch) == KEY_RESIZE) {
      Resized();
      return;
    }
    if (static_cast<int>(ch) == mouse_key_) {
      ReadMouseReport(machine);
      return;
    }
    const char* name = keyname(static_cast<int>(ch));
    Key(machine, DecodeFunctionKey(name ? name : ""));
    return;
  }
  if (ch == 27) {
    HandleAlt(machine);
    return;
  }
  Key(machine, DecodeCharacter(static_cast<char32_t>(ch)));
}

// ncurses has waited the escape delay for a key sequence; what is already there behind the Esc
// is the key pressed with Alt, nothing is a lone Esc.
void Terminal::HandleAlt(pc::Machine& machine) {
  wint_t next = 0;
  const int kind = get_wch(&next);
  if (kind == OK) {
    if (auto alt = DecodeAlt(static_cast<char32_t>(next))) {
      Key(machine, alt);
      return;
    }
  }
  Key(machine, pc::key::kEsc);
  if (kind != ERR) HandleInput(machine, kind, next);
}

void Terminal::ReadMouseReport(pc::Machine& machine) {
  std::string body;
  timeout(kReportWaitMs);
  while (body.size() < kReportLimit) {
    wint_t c = 0;
    if (get_wch(&c) != OK) break;
    body += static_cast<char>(c);
    if (c == 'M' || c == 'm') break;
  }
  timeout(0);
  const std::optional<SgrReport> report = ParseSgrReport(body);
  if (!report) return;
  const std::optional<MouseCell> cell = buttons_.Apply(*report);
  if (cell && !too_small_) machine.HostMouse(cell->row, cell->column, cell->buttons);
}

}  // namespace host
