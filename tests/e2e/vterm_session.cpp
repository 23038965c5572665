// SPDX-License-Identifier: MIT
#include "tests/e2e/vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace host::e2e {
namespace {

// Encodes the code points of one cell, stopping at the first zero or at the array's limit. An
// empty cell gives a single blank, so callers can't tell it from a written space. U+25BA takes the
// three-byte branch: 0xE0|0x02, 0x80|0x16 and 0x80|0x3A give E2 96 BA.
std::string Utf8(const uint32_t* chars) {
  std::string out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i]; ++i) {
    const uint32_t c = chars[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out.empty() ? " " : out;
}

// The default test comes first because libvterm marks a default colour with a flag beside its
// type, so it may also look indexed. -2 stands for a direct RGB colour, which has no palette
// index.
int PaletteIndex(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

}  // namespace

// The emulator is set up before the fork, so it is ready for the program's first byte. libvterm
// keeps `this` and the address of callbacks_, so the object must stay where it was built.
VtermSession::VtermSession(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, const std::string& cwd, int rows,
                           int columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.settermprop = OnTermProp;
  callbacks_.bell = OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // These pointers borrow the strings of argv and env, which outlive the execve call. Both arrays
  // need the closing null pointer that execve looks for.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  // The child leaves by _exit so that the test's exit handlers and unflushed streams don't run a
  // second time. Exit status 126 means the directory could not be entered, 127 that the program
  // could not be started.
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // Pump reads until nothing is left and relies on EAGAIN to stop; on a blocking descriptor its
  // last read would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

VtermSession::~VtermSession() {
  // Once WaitForExit has reaped the program, its pid may belong to another process, so it must not
  // be signalled.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

int VtermSession::OnBell(void* self) {
  ++static_cast<VtermSession*>(self)->bells_;
  return 1;
}

int VtermSession::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* s = static_cast<VtermSession*>(self);
  if (prop == VTERM_PROP_ALTSCREEN) s->alt_screen_ = value->boolean;
  if (prop == VTERM_PROP_CURSORSHAPE) s->cursor_shape_ = value->number;
  if (prop == VTERM_PROP_MOUSE) {
    s->mouse_mode_ = value->number;
    if (value->number != VTERM_PROP_MOUSE_NONE) s->ever_mouse_ = true;
  }
  return 1;
}

// Receives all bytes bound for the program. A capture takes precedence over holding, so KeyBytes
// sends nothing even inside Together.
void VtermSession::OnOutput(const char* bytes, size_t len, void* self) {
  auto* s = static_cast<VtermSession*>(self);
  if (s->capture_) {
    s->capture_->append(bytes, len);
    return;
  }
  if (s->together_) {
    s->held_.append(bytes, len);
    return;
  }
  while (len > 0) {
    const ssize_t n = write(s->master_, bytes, len);
    // The pty's input is full: wait up to 100 ms for room, then retry the same bytes. A partial
    // write only advances the pointer.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{s->master_, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

// Waits at most wait_ms for the first output, then drains what is there into both the raw log and
// the emulator, so Output() and the cells stay in step.
void VtermSession::Pump(int wait_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return;  // EAGAIN, or EIO once the program has gone
    output_.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
  }
}

// The condition is tested before the clock, so one met by the last Pump still counts. A condition
// that is never true makes this a pause that keeps reading output.
bool VtermSession::WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pump(20);
  }
  return true;
}

// Suits printable ASCII only, since RowText blanks other glyphs. Column 9 becomes offset 8.
bool VtermSession::WaitForText(int row, int column, const std::string& text) {
  return WaitUntil(
      [&] { return RowText(row).substr(static_cast<size_t>(column - 1), text.size()) == text; });
}

SeenCell VtermSession::Cell(int row, int column) {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  SeenCell s;
  s.text = Utf8(c.chars);
  s.fg = PaletteIndex(c.fg, true);
  s.bg = PaletteIndex(c.bg, false);
  s.bold = c.attrs.bold;
  s.blink = c.attrs.blink;
  return s;
}

std::string VtermSession::RowText(int row) {
  int rows = 0, columns = 0;
  vterm_get_size(vt_, &rows, &columns);
  std::string out;
  for (int c = 1; c <= columns; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    // Byte-per-column for ASCII tests; other glyphs come through Cell().
    out += cell.chars[0] >= 32 && cell.chars[0] < 127 ? static_cast<char>(cell.chars[0]) : ' ';
  }
  return out;
}

// libvterm encodes by the modes it has parsed so far, so output not yet pumped can't affect the
// bytes.
void VtermSession::Key(VTermKey key, VTermModifier mod) {
  vterm_keyboard_key(vt_, key, mod);
}

void VtermSession::Together(const std::function<void()>& type) {
  together_ = true;
  type();
  // Cleared before the send, or OnOutput would put the bytes back into held_.
  together_ = false;
  const std::string bytes = std::move(held_);
  held_.clear();
  OnOutput(bytes.data(), bytes.size(), this);
}

std::string VtermSession::KeyBytes(VTermKey key) {
  std::string bytes;
  capture_ = &bytes;
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  capture_ = nullptr;
  return bytes;
}

void VtermSession::Char(char32_t c, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, c, mod);
}

// The move comes first because a button report carries the last known position.
void VtermSession::Click(int row, int column, int button) {
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
}

void VtermSession::Press(int row, int column, int button) {
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
}

void VtermSession::Release(int button) {
  vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
}

void VtermSession::MoveMouse(int row, int column) {
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
}

// The emulator is resized before the ioctl, whose SIGWINCH prompts a redraw for the new size.
void VtermSession::Resize(int rows, int columns) {
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void VtermSession::Signal(int sig) {
  kill(pid_, sig);
}

bool VtermSession::Stopped() const {
  // The program itself, or the job it started (tests/e2e/job_main.cpp).
  std::string pid = std::to_string(pid_);
  std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
  // With no child the read fails and pid keeps the program's own number; otherwise the first child
  // is examined.
  children >> pid;
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string name, state;
  stat >> pid >> name >> state;  // the name is in parentheses and has no blank for our programs
  return state == "T";
}

int VtermSession::WaitForExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // Pumping while waiting keeps a program with much left to write from blocking on a full pty.
  // After a successful wait, later calls skip the loop and return the stored status.
  while (!exited_) {
    Pump(20);
    if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    if (std::chrono::steady_clock::now() > end) return -1;
  }
  Pump(0);  // what the program wrote last
  return status_;
}

}  // namespace host::e2e
