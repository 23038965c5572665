// SPDX-License-Identifier: MIT
#pragma once
// The front-end for users: the machine's screen on a real terminal through ncursesw, and the
// terminal's keys and mouse reports handed to the machine.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/settings/screen_position.h"
#include "host/terminal/background_presenter.h"
#include "host/terminal/cell_writer.h"
#include "host/terminal/colours.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/sgr_mouse.h"
#include "pc/frontend.h"
#include "pc/keys.h"

struct screen;  // ncurses' SCREEN

namespace pc {
struct ScreenView;
}

namespace host {

class Terminal : public pc::Frontend {
 public:
  static constexpr int kColumns = 80, kRows = 25;

  // Takes over the terminal on in_fd and out_fd; throws std::runtime_error when they are not a
  // terminal ncurses can drive. `position` places the screen in a larger terminal; the mouse
  // follows it.
  explicit Terminal(int in_fd = STDIN_FILENO, int out_fd = STDOUT_FILENO,
                    ScreenPosition position = ScreenPosition::kCentre);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Puts the terminal back as it was (modes, mouse reporting, main screen). Safe to repeat.
  void Restore();
  // Leaves the terminal to another program for a while, and takes it back with a full redraw.
  void Suspend();
  void Resume();
  // Code page 437 text in the terminal's character set, for output outside the screen.
  std::string InCharset(std::string_view cp437) const;

  // ---- pc::Frontend
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override;
  void Present(pc::Machine& machine) override;
  void Collect(pc::Machine& machine) override { ReadInput(machine); }
  std::chrono::milliseconds Now() override;
  void Bell() override;
  void Wake() override;
  // Where the cells go out through CellWriter, a thread of the front-end's own presents what
  // the program wrote while it works without calling the machine.
  void PresentBy(pc::Machine& machine, std::chrono::milliseconds when) override;
  void Detach(pc::Machine& machine) override;

 private:
  struct DrawnCell {
    std::uint8_t ch = 0;
    std::uint8_t attribute = 0;
    friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
  };
  void Draw(pc::Machine& machine);
  // The cells of `view` that differ from the shadow, drawn; whether there were any.
  bool DrawChangedCells(const pc::ScreenView& view);
  void DrawCell(int row, int column, DrawnCell cell, bool mono);
  // On the presenter's thread, with output_mutex_ held.
  void PresentInBackground();
  // The terminal takes the sequences CellWriter sends, as its terminfo entry spells them.
  std::optional<CellWriter> WriterForTerminal() const;
  void SetCursorStyle(const pc::ScreenView& view);
  // Waits on the terminal and the wake-up until `until` (nothing: for input), then hands over
  // everything that has arrived.
  void WaitForInput(std::optional<std::chrono::milliseconds> until);
  void ReadInput(pc::Machine& machine);
  void HandleInput(pc::Machine& machine, int kind, unsigned ch);
  void HandleAlt(pc::Machine& machine);
  void ReadMouseReport(pc::Machine& machine);
  // After "ESC [": a key ncurses does not know (the kitty protocol's CSI u), or the terminal's
  // answer to the kitty query.
  void ReadControlSequence(pc::Machine& machine);
  void EnableKittyKeys();
  void Key(pc::Machine& machine, std::optional<pc::KeyCode> key);
  void Resized();
  void ShowNotice();
  // The small-terminal notice, which says how to leave.
  std::string NoticeText() const;
  void Write(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  screen* screen_ = nullptr;
  // Everything below that the presenter's thread touches, and the terminal's output.
  std::recursive_mutex output_mutex_;
  ColourDepth depth_ = ColourDepth::kNone;
  std::optional<GlyphTable> glyphs_;  // the cells' glyphs in the locale's character set
  // Draws the cells where the terminal speaks ANSI; ncurses draws them otherwise.
  std::optional<CellWriter> writer_;
  int mouse_key_ = 0;   // the key code ncurses returns for the SGR mouse prefix
  bool kitty_ = false;  // the terminal sends keys in the kitty protocol's disambiguate mode
  MouseButtons buttons_;
  bool too_small_ = false;
  int terminal_rows_ = 0, terminal_columns_ = 0;  // LINES and COLS at the last resize
  // A terminal too small is asked to grow first; the notice shows if it has not by then.
  bool grow_asked_ = false;
  std::optional<std::chrono::milliseconds> notice_due_;
  int wake_fd_ = -1;           // an eventfd another thread writes to end a wait
  std::string cursor_style_;   // terminfo Ss; empty when the terminal cannot set the shape
  int cursor_style_sent_ = 0;  // the DECSCUSR number last sent, 0 for none
  // What the terminal shows, to send only what changed.
  std::vector<DrawnCell> shadow_;
  int shadow_columns_ = 0, shadow_rows_ = 0;
  // The terminal cell of the screen's top left, from 0: set with the shadow's size.
  ScreenPosition position_;
  int origin_row_ = 0, origin_column_ = 0;
  std::uint64_t drawn_generation_ = 0;
  int cursor_row_ = -1, cursor_column_ = -1;
  bool cursor_shown_ = false;
  // The view of the last frame drawn, and the machine it is of; cleared when the machine goes.
  std::unique_ptr<pc::ScreenView> last_view_;
  pc::Machine* presenting_for_ = nullptr;
  std::optional<BackgroundPresenter> presenter_;  // started at the first present it is asked for
};

}  // namespace host
