// SPDX-License-Identifier: MIT
#pragma once
// A real program in a pseudo-terminal, with libvterm as the terminal it talks to: the test reads
// cells and colours back and sends keys and clicks encoded by the modes the program switched on.
#include <vterm.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host::e2e {

struct SeenCell {
  std::string text;  // UTF-8
  int fg = -1;       // palette index, -1 for the default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
};

class VtermSession {
 public:
  static constexpr int kRows = 25, kColumns = 80;

  // Starts argv[0] with exactly the given environment, in directory cwd.
  VtermSession(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& cwd, int rows = kRows, int columns = kColumns);
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Reads the program's output until the condition holds; false at the deadline.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // Waits for the text at row, column (from 1).
  bool WaitForText(int row, int column, const std::string& text);

  SeenCell Cell(int row, int column);  // from 1
  std::string RowText(int row);        // from 1

  void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
  // What the keys and clicks typed inside `type` send reaches the program in one write (a paste,
  // a macro, keys over a slow link).
  void Together(const std::function<void()>& type);
  // What the terminal would send for the key in the modes it is in now, not sent.
  std::string KeyBytes(VTermKey key);
  void Char(char32_t c, VTermModifier mod = VTERM_MOD_NONE);
  void Click(int row, int column, int button = 1);  // from 1
  // Bytes as a terminal would send them, for what libvterm does not speak.
  void Send(const std::string& bytes) { OnOutput(bytes.data(), bytes.size(), this); }
  void Press(int row, int column, int button = 1);  // held until Release
  void Release(int button = 1);
  void MoveMouse(int row, int column);  // no button held: hovering
  void Resize(int rows, int columns);
  void Signal(int sig);
  bool Stopped() const;  // the program, or the job it runs, is stopped by a signal

  // Reads to the end and reaps the program; its wait status, or -1 at the deadline.
  int WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));

  bool AltScreen() const { return alt_screen_; }
  int MouseMode() const { return mouse_mode_; }      // VTERM_PROP_MOUSE_*
  int CursorShape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*, 0 before any
  bool EverUsedMouse() const { return ever_mouse_; }
  int Bells() const { return bells_; }
  const std::string& Output() const { return output_; }

 private:
  void Pump(int wait_ms);
  static int OnBell(void* self);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* self);
  static void OnOutput(const char* bytes, size_t len, void* self);

  int master_ = -1;
  int pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool alt_screen_ = false;
  int mouse_mode_ = 0;
  int cursor_shape_ = 0;
  bool together_ = false;
  std::string held_;  // what a Together sends at its end
  bool ever_mouse_ = false;
  int bells_ = 0;
  std::string output_;
  std::string* capture_ = nullptr;  // set while KeyBytes encodes
};

}  // namespace host::e2e
