// SPDX-License-Identifier: MIT
#include "host/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/terminal/emergency_restore.h"
#include "host/terminal/keymap.h"
#include "pc/machine.h"

// Last: its macros (move, erase, timeout, ...) must not reach the other headers.
#include <curses.h>

namespace host {
namespace {

constexpr int kEscDelayMs = 25;
constexpr std::uint8_t kCtrlC = 3;
// How long a terminal asked to grow may take before the small-terminal notice shows.
constexpr std::chrono::milliseconds kGrowWait{300};
constexpr int kReportWaitMs = 50;
constexpr std::size_t kReportLimit = 24;

// metaSendsEscape (Alt-letter as Esc + letter, not a Latin-1 character), then any-motion
// mouse tracking in the SGR encoding, so the pointer follows the mouse as on the PC.
constexpr std::string_view kModesOn = "\x1b[?1036h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kModesOff = "\x1b[?1006l\x1b[?1003l\x1b[?1036l";
// The kitty keyboard protocol: asked whether the terminal speaks it; if it answers, its
// "disambiguate" mode sends Esc as CSI 27 u, so a lone Esc needs no escape delay. Pushed on the
// terminal's stack of modes and popped again on the way out.
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kKittyOn = "\x1b[>1u";
constexpr std::string_view kKittyOff = "\x1b[<u";
constexpr std::size_t kSequenceLimit = 32;
// DECSCUSR 0: the user's own cursor shape back (terminfo's Se is a steady block on common
// terminals, not necessarily what the user had).
constexpr std::string_view kCursorStyleReset = "\x1b[0 q";
// DECSCUSR shapes: blinking, as the PC's cursor blinks.
constexpr int kBlockStyle = 1, kUnderlineStyle = 3;

// A cursor whose top scan line lies in the lower half of the cell is an underline (the normal
// and overwrite cursors); a taller one is a block (the insert cursor).
int DecscusrFor(pc::CursorShape shape, bool mono) {
  const int lines = mono ? 14 : 8;
  const int start = shape.start & 0x1F;
  return start > lines / 2 && start <= shape.end ? kUnderlineStyle : kBlockStyle;
}
// Normal cursor keys and numeric keypad, whatever terminfo's rmkx leaves out.
constexpr std::string_view kCursorKeysOff = "\x1b[?1l\x1b>";

// The terminal speaks the locale's character set, in what it shows and in what it sends. Only
// LC_CTYPE is taken from the environment, so number formatting stays that of the C locale.
void UseLocaleCtype() {
  std::setlocale(LC_CTYPE, "");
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

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

std::FILE* OpenStream(int fd, const char* mode) {
  const int copy = dup(fd);
  std::FILE* f = copy < 0 ? nullptr : fdopen(copy, mode);
  if (f == nullptr && copy >= 0) close(copy);
  return f;
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd, ScreenPosition position)
    : in_fd_(in_fd), out_fd_(out_fd), position_(position) {
  termios saved{};
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0)
    throw std::runtime_error("the input is not a terminal");
  UseLocaleCtype();
  in_ = OpenStream(in_fd, "r");
  out_ = OpenStream(out_fd, "w");
  if (in_ != nullptr && out_ != nullptr) screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    throw std::runtime_error("cannot drive this terminal (is TERM set?)");
  }
  set_term(screen_);
  if (Capability("cup").empty()) {
    // A terminal that cannot place the cursor would show nothing but a blank screen.
    const char* term = std::getenv("TERM");
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    std::fclose(in_);
    std::fclose(out_);
    throw std::runtime_error(std::string("this terminal (TERM=") + (term ? term : "") +
                             ") cannot place the cursor; a full-screen program needs one that "
                             "can, with TERM naming it");
  }
  raw();  // every control letter is a key, Ctrl-C and Ctrl-S included
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  if (has_colors()) start_color();
  depth_ = DepthFor(has_colors(), COLORS, COLOR_PAIRS);
  if (depth_ == ColourDepth::kEight)
    assume_default_colors(kEightColourPairZero.foreground, kEightColourPairZero.background);
  for (const PairColours& p : PairsFor(depth_))
    init_pair(static_cast<short>(p.pair), static_cast<short>(p.foreground),
              static_cast<short>(p.background));
  mouse_key_ = FreeKeyCode();
  define_key("\x1b[<", mouse_key_);
  cursor_style_ = Capability("Ss");
  glyphs_.emplace(nl_langinfo(CODESET), Capability("smacs").empty() ? "" : Capability("acsc"));
  writer_ = WriterForTerminal();
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  curs_set(0);
  erase();
  refresh();
  Write(kModesOn);
  Write(kKittyQuery);
  std::string reset = std::string(kModesOff) + Capability("sgr0") + Capability("cnorm") +
                      Capability("rmkx") + std::string(kCursorKeysOff) + Capability("rmcup");
  if (!cursor_style_.empty()) reset += kCursorStyleReset;
  ArmEmergencyRestore(in_fd, out_fd, saved, reset);
  ArmStopRestore(kModesOff, kModesOn, wake_fd_);
  Resized();
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  presenter_.reset();  // joins the thread, which may be waiting for the mutex
  std::lock_guard lock(output_mutex_);
  if (screen_ == nullptr) return;
  set_term(screen_);
  if (kitty_) Write(kKittyOff);
  Write(kModesOff);
  if (cursor_style_sent_ != 0) Write(kCursorStyleReset);
  curs_set(1);
  endwin();
  DisarmEmergencyRestore();
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(in_);
  std::fclose(out_);
  if (wake_fd_ >= 0) close(wake_fd_);
  wake_fd_ = -1;
}

void Terminal::Suspend() {
  std::lock_guard lock(output_mutex_);
  if (screen_ == nullptr) return;
  if (kitty_) Write(kKittyOff);
  Write(kModesOff);
  if (cursor_style_sent_ != 0) Write(kCursorStyleReset);
  cursor_style_sent_ = 0;
  def_prog_mode();
  endwin();
}

void Terminal::Resume() {
  std::lock_guard lock(output_mutex_);
  if (screen_ == nullptr) return;
  reset_prog_mode();
  Write(kModesOn);
  if (kitty_) Write(kKittyOn);
  Resized();
}

std::chrono::milliseconds Terminal::Now() {
  return SteadyNow();
}

void Terminal::Wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wake_fd_, &one, sizeof one);
}

void Terminal::Bell() {
  std::lock_guard lock(output_mutex_);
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
  std::lock_guard lock(output_mutex_);
  terminal_rows_ = LINES;
  terminal_columns_ = COLS;
  too_small_ = LINES < kRows || COLS < kColumns;
  erase();
  curs_set(0);
  cursor_shown_ = false;
  notice_due_.reset();
  if (!too_small_) {
    grow_asked_ = false;
  } else if (!grow_asked_) {
    // Many emulators open at 80 x 24: ask for the missing rows or columns first (xterm's
    // window operation; a terminal that does not grow ignores it).
    grow_asked_ = true;
    const std::string grow = "\x1b[8;" + std::to_string(std::max(LINES, kRows)) + ";" +
                             std::to_string(std::max(COLS, kColumns)) + "t";
    Write(grow);
    notice_due_ = Now() + kGrowWait;
  } else {
    ShowNotice();
  }
  // Everything goes out again once the screen fits.
  clearok(curscr, TRUE);
  refresh();
  if (writer_) writer_->Forget();
  shadow_.clear();
  cursor_row_ = cursor_column_ = -1;
}

void Terminal::ShowNotice() {
  std::lock_guard lock(output_mutex_);
  notice_due_.reset();
  mvaddnstr(0, 0, NoticeText().c_str(), COLS);
  refresh();
  if (writer_) writer_->Forget();
}

std::string Terminal::InCharset(std::string_view cp437) const {
  return glyphs_->Text(cp437);
}

std::string Terminal::NoticeText() const {
  return "needs 80 x 25 (now " + std::to_string(terminal_columns_) + " x " +
         std::to_string(terminal_rows_) + "): make the window larger, or press Esc to leave";
}

std::optional<CellWriter> Terminal::WriterForTerminal() const {
  const auto with = [](const char* name, int a, int b = 0) -> std::string {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return tiparm(s, a, b);
  };
  if (with("cup", 4, 9) != "\x1b[5;10H") return std::nullopt;
  const std::pair<const char*, const char*> attributes[] = {
      {"bold", "\x1b[1m"}, {"smul", "\x1b[4m"}, {"blink", "\x1b[5m"}, {"rev", "\x1b[7m"}};
  for (const auto& [name, ansi] : attributes)
    if (Capability(name) != ansi) return std::nullopt;
  if (depth_ != ColourDepth::kNone &&
      (with("setaf", 1) != "\x1b[31m" || with("setab", 1) != "\x1b[41m"))
    return std::nullopt;
  if (depth_ == ColourDepth::kSixteen &&
      (with("setaf", 9) != "\x1b[91m" || with("setab", 9) != "\x1b[101m"))
    return std::nullopt;
  CellWriter::Options options;
  const std::string hpa = Capability("hpa");
  if (!hpa.empty() && with("hpa", 9) != "\x1b[10G") return std::nullopt;
  options.column_move = !hpa.empty();
  options.acs_on = Capability("smacs");
  options.acs_off = Capability("rmacs");
  options.corner_margins = Capability("rmam") == "\x1b[?7l" && Capability("smam") == "\x1b[?7h";
  // Without them the corner is safe only where the cursor waits at the margin.
  if (!options.corner_margins && tigetflag("xenl") <= 0) return std::nullopt;
  return CellWriter(depth_, options);
}

void Terminal::DrawCell(int row, int column, DrawnCell cell, bool mono) {
  row += origin_row_;
  column += origin_column_;
  const CellStyle style = StyleFor(cell.attribute, mono, depth_);
  const Glyph& glyph = glyphs_->For(cell.ch);
  if (writer_) {
    // The size as of the last resize: ncurses may change LINES and COLS on the program's
    // thread while this runs on the presenter's.
    writer_->Put(row, column, style, glyph, column == terminal_columns_ - 1,
                 row == terminal_rows_ - 1 && column == terminal_columns_ - 1);
    return;
  }
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.underline) attrs |= A_UNDERLINE;
  if (style.reverse) attrs |= A_REVERSE;
  int pair = style.pair;
  if (glyph.acs != 0) {  // the pairs handed out (at most 129) fit a chtype
    mvaddch(row, column, NCURSES_ACS(glyph.acs) | attrs | COLOR_PAIR(pair));
    return;
  }
  const wchar_t shown[2] = {static_cast<wchar_t>(glyph.shown), L'\0'};
  cchar_t c{};
  setcchar(&c, shown, attrs, 0, &pair);
  mvadd_wch(row, column, &c);  // ERR on the bottom-right cell although it draws
}

void Terminal::Draw(pc::Machine& machine) {
  std::lock_guard lock(output_mutex_);
  if (screen_ == nullptr) return;
  // Back from a stop: the shell and curses have drawn over the screen.
  if (TakeContinued()) Resized();
  if (too_small_) return;
  if (presenter_) presenter_->Disarm();
  if (!shadow_.empty() && machine.ScreenGeneration() == drawn_generation_) return;
  drawn_generation_ = machine.ScreenGeneration();
  last_view_ = std::make_unique<pc::ScreenView>(machine.View());
  const pc::ScreenView& v = *last_view_;
  const int columns = std::min(v.columns, COLS);
  const int rows = std::min(v.rows, LINES);
  if (columns != shadow_columns_ || rows != shadow_rows_ || shadow_.empty()) {
    if (!shadow_.empty()) {  // a mode with fewer cells leaves nothing stale behind
      erase();
      clearok(curscr, TRUE);
      refresh();
      if (writer_) writer_->Forget();
    }
    shadow_.assign(static_cast<std::size_t>(columns * rows), DrawnCell{});
    shadow_columns_ = columns;
    shadow_rows_ = rows;
    const bool centre = position_ == ScreenPosition::kCentre;
    origin_row_ = centre ? (LINES - rows) / 2 : 0;
    origin_column_ = centre ? (COLS - columns) / 2 : 0;
    // A cell that cannot come from memory: the first frame draws everything.
    for (DrawnCell& c : shadow_) c = {0, 0xFF};
  }
  const bool changed = DrawChangedCells(v);
  const bool show_cursor = v.cursor_visible && v.cursor.row < rows && v.cursor.column < columns;
  if (show_cursor) SetCursorStyle(v);
  const bool cursor_changed =
      show_cursor != cursor_shown_ ||
      (show_cursor && (v.cursor.row != cursor_row_ || v.cursor.column != cursor_column_));
  if (cursor_changed) {
    cursor_shown_ = show_cursor;
    cursor_row_ = v.cursor.row;
    cursor_column_ = v.cursor.column;
  }
  if (!changed && !cursor_changed) return;
  if (writer_) {
    if (cursor_shown_) writer_->MoveTo(cursor_row_ + origin_row_, cursor_column_ + origin_column_);
    Write(writer_->Take());
    if (cursor_changed) curs_set(cursor_shown_ ? 1 : 0);
    return;
  }
  if (cursor_changed) curs_set(cursor_shown_ ? 1 : 0);
  if (cursor_shown_) move(cursor_row_ + origin_row_, cursor_column_ + origin_column_);
  wnoutrefresh(stdscr);
  doupdate();
}

bool Terminal::DrawChangedCells(const pc::ScreenView& v) {
  // The presenter's thread reads the cells while the program may be writing them: through
  // atomic_ref, as the machine stores them (plain loads on the common processors).
  const auto byte = [&](int index) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(v.cells[index]))
        .load(std::memory_order_relaxed);
  };
  bool changed = false;
  for (int r = 0; r < shadow_rows_; ++r) {
    for (int c = 0; c < shadow_columns_; ++c) {
      const int at = (r * v.columns + c) * 2;
      DrawnCell cell{byte(at), byte(at + 1)};
      if (v.pointer_visible && r == v.pointer_row && c == v.pointer_column) {
        // The driver's text pointer: (cell AND screen mask) XOR cursor mask.
        const std::uint16_t word = static_cast<std::uint16_t>(cell.ch | (cell.attribute << 8));
        const std::uint16_t shown = (word & v.pointer_screen_mask) ^ v.pointer_cursor_mask;
        cell = {static_cast<std::uint8_t>(shown & 0xFF), static_cast<std::uint8_t>(shown >> 8)};
      }
      DrawnCell& drawn = shadow_[static_cast<std::size_t>(r * shadow_columns_ + c)];
      if (drawn == cell) continue;
      drawn = cell;
      DrawCell(r, c, cell, v.mono);
      changed = true;
    }
  }
  return changed;
}

void Terminal::PresentBy(pc::Machine& machine, std::chrono::milliseconds when) {
  if (!writer_) return;  // ncurses is not to be called from another thread
  {
    std::lock_guard lock(output_mutex_);
    presenting_for_ = &machine;
  }
  if (!presenter_) presenter_.emplace(output_mutex_, [this] { PresentInBackground(); });
  presenter_->Arm(when);
}

void Terminal::Detach(pc::Machine& machine) {
  std::lock_guard lock(output_mutex_);
  if (presenting_for_ != &machine) return;
  presenting_for_ = nullptr;
  last_view_.reset();
  if (presenter_) presenter_->Disarm();
}

void Terminal::PresentInBackground() {
  // The last frame's view tells where the page and the pointer are; only the cells are new.
  if (presenting_for_ == nullptr || !last_view_ || too_small_ || screen_ == nullptr ||
      shadow_.empty())
    return;
  const std::uint64_t generation = presenting_for_->ScreenGeneration();
  if (generation == drawn_generation_) return;
  drawn_generation_ = generation;
  if (!DrawChangedCells(*last_view_)) return;
  if (cursor_shown_) writer_->MoveTo(cursor_row_ + origin_row_, cursor_column_ + origin_column_);
  Write(writer_->Take());
}

void Terminal::SetCursorStyle(const pc::ScreenView& view) {
  if (cursor_style_.empty()) return;
  const int style = DecscusrFor(view.cursor_shape, view.mono);
  if (style == cursor_style_sent_) return;
  cursor_style_sent_ = style;
  // Straight to the terminal: ncurses has nothing of its own buffered between frames.
  Write(tiparm(cursor_style_.c_str(), style));
}

// ---- input --------------------------------------------------------------------------------

void Terminal::Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) {
  Draw(machine);
  if (notice_due_) until = until ? std::min(*until, *notice_due_) : *notice_due_;
  WaitForInput(until);
  ReadInput(machine);
}

void Terminal::Present(pc::Machine& machine) {
  Draw(machine);
  ReadInput(machine);  // keys typed during long work are timed as they come
}

void Terminal::WaitForInput(std::optional<std::chrono::milliseconds> until) {
  int wait_ms = -1;
  if (until) {
    const auto left = *until - Now();
    if (left.count() <= 0) return;
    wait_ms = static_cast<int>(left.count());
  }
  // ncurses holds nothing unread here: ReadInput takes everything up to its ERR. A resize
  // interrupts the poll (SIGWINCH), and ncurses reports it at the next read.
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  if (poll(fds, wake_fd_ >= 0 ? 2 : 1, wait_ms) > 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(wake_fd_, &count, sizeof count);
  }
}

void Terminal::ReadInput(pc::Machine& machine) {
  if (screen_ == nullptr) return;
  wint_t ch = 0;
  timeout(0);
  for (int kind = get_wch(&ch); kind != ERR; kind = get_wch(&ch)) HandleInput(machine, kind, ch);
  if (notice_due_ && Now() >= *notice_due_) ShowNotice();
}

void Terminal::Key(pc::Machine& machine, std::optional<pc::KeyCode> key) {
  // While the notice shows, the user cannot see what a key would do: refused like a key that
  // has no code, except the two that leave. The run ends as a failure, with the notice as its
  // report once the terminal is restored.
  if (key && too_small_ && (*key == pc::key::kEsc || key->ch == kCtrlC))
    throw std::runtime_error(NoticeText());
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
// is the key pressed with Alt, nothing is a lone Esc. A control sequence that ncurses does not
// know comes this way too.
void Terminal::HandleAlt(pc::Machine& machine) {
  wint_t next = 0;
  const int kind = get_wch(&next);
  if (kind == OK && next == '[') {
    ReadControlSequence(machine);
    return;
  }
  if (kind == OK) {
    if (auto alt = DecodeAlt(static_cast<char32_t>(next))) {
      Key(machine, alt);
      return;
    }
  }
  Key(machine, pc::key::kEsc);
  if (kind != ERR) HandleInput(machine, kind, next);
}

void Terminal::ReadControlSequence(pc::Machine& machine) {
  std::string parameters;
  wint_t final = 0;
  timeout(kReportWaitMs);
  while (parameters.size() < kSequenceLimit) {
    wint_t c = 0;
    if (get_wch(&c) != OK) break;
    if (c >= 0x40 && c <= 0x7E) {
      final = c;
      break;
    }
    parameters += static_cast<char>(c);
  }
  timeout(0);
  if (final == 0) {  // Esc, then keys that only looked like a sequence (Alt-[ ...)
    Key(machine, pc::key::kEsc);
    Key(machine, DecodeCharacter('['));
    for (unsigned char c : parameters) Key(machine, DecodeCharacter(c));
    return;
  }
  if (final == 'u' && !parameters.empty() && parameters.front() == '?') {
    EnableKittyKeys();  // the answer to kKittyQuery
    return;
  }
  Key(machine, DecodeCsiKey(parameters, static_cast<char>(final)));
}

void Terminal::EnableKittyKeys() {
  std::lock_guard lock(output_mutex_);
  if (kitty_) return;
  kitty_ = true;
  Write(kKittyOn);
  SetKeyboardMode(kKittyOff, kKittyOn);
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
  if (!cell || too_small_) return;
  // Cells of the screen; beyond its edge the pointer stays on the edge, as the driver keeps it.
  std::lock_guard lock(output_mutex_);
  const auto inside = [](int at, int size) { return std::clamp(at, 1, std::max(size, 1)); };
  machine.HostMouse(
      inside(cell->row - origin_row_, shadow_rows_ ? shadow_rows_ : kRows),
      inside(cell->column - origin_column_, shadow_columns_ ? shadow_columns_ : kColumns),
      cell->buttons);
}

}  // namespace host
