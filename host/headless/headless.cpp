// SPDX-License-Identifier: MIT
#include "host/headless/headless.h"

#include "host/cp437/cp437.h"
#include "pc/machine.h"

namespace host {
namespace {
// Plays a script of input to a machine and reads its screen back as text. The builder methods
// queue steps and return the object for chaining; Idle takes them from the front and feeds them to
// the machine. Idle also moves the virtual clock on, so a scripted pause needs no real waiting.
// The screen functions read the machine's current view.
constexpr std::chrono::milliseconds kIdleStep{10};
constexpr std::chrono::milliseconds kGiveUpAfter{60'000};
}  // namespace

Headless& Headless::Key(pc::KeyCode key) {
  Push(key);
  return *this;
}

Headless& Headless::Type(std::string_view text) {
  for (unsigned char c : text) Push(pc::KeyCode{c, 0});
  return *this;
}

Headless& Headless::Burst(std::vector<pc::KeyCode> keys) {
  Push(std::move(keys));
  return *this;
}

Headless& Headless::Paste(std::string_view text) {
  std::vector<pc::KeyCode> keys;
  for (unsigned char c : text) keys.push_back({c, 0});
  return Burst(std::move(keys));
}

// Position and buttons are remembered so that MoveTo can drag and Release can let go at the same
// spot.
Headless& Headless::Press(int row, int column, int buttons) {
  row_ = row;
  column_ = column;
  buttons_ = buttons;
  Push(MouseStep{row, column, buttons});
  return *this;
}

Headless& Headless::MoveTo(int row, int column) {
  row_ = row;
  column_ = column;
  Push(MouseStep{row, column, buttons_});
  return *this;
}

Headless& Headless::Release() {
  buttons_ = 0;
  Push(MouseStep{row_, column_, 0});
  return *this;
}

Headless& Headless::Wait(std::chrono::milliseconds duration) {
  Push(WaitStep{duration});
  return *this;
}

void Headless::Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds>) {
  now_ += kIdleStep;
  // The limit counts from the first idle that finds the script empty, not from the last step. At
  // 10 ms an idle, the 6001st idle after that one throws.
  if (steps_.empty()) {
    if (!idling_) {
      idling_ = true;
      idle_since_ = now_;
    }
    if (now_ - idle_since_ > kGiveUpAfter) throw ScriptExhausted{};
    return;
  }
  idling_ = false;
  // A copy, because the pointers taken from it below are used after the front step is popped.
  Step step = steps_.front();
  if (auto* wait = std::get_if<WaitStep>(&step)) {
    // A pause runs out over several idles, so the clock moves on as the program watches it.
    if (wait->duration > kIdleStep) {
      // A 25 ms pause shrinks to 15, then 5, and is removed on the third idle; the next step plays
      // on the fourth.
      std::get<WaitStep>(steps_.front()).duration -= kIdleStep;
      return;
    }
    steps_.pop_front();
    return;
  }
  steps_.pop_front();
  if (auto* key = std::get_if<pc::KeyCode>(&step)) {
    machine.HostKey(*key);
  } else if (auto* burst = std::get_if<std::vector<pc::KeyCode>>(&step)) {
    for (pc::KeyCode k : *burst) machine.HostKey(k);
  } else {
    const auto& m = std::get<MouseStep>(step);
    machine.HostMouse(m.row, m.column, m.buttons);
  }
}

std::string ScreenRowCp437(pc::Machine& machine, int row) {
  const pc::ScreenView v = machine.View();
  std::string out;
  // Each cell is two bytes, character then attribute. With 80 columns, row 2 starts at byte 160.
  const std::uint8_t* cell = v.cells + (row - 1) * v.columns * 2;
  for (int c = 0; c < v.columns; ++c) out += static_cast<char>(cell[2 * c]);
  return out;
}

std::string ScreenRow(pc::Machine& machine, int row) {
  return Cp437ToUtf8(ScreenRowCp437(machine, row));
}

std::uint8_t ScreenAttr(pc::Machine& machine, int row, int column) {
  const pc::ScreenView v = machine.View();
  // The final 1 picks the attribute byte: row 2, column 3 of 80 columns is byte 165.
  return v.cells[((row - 1) * v.columns + (column - 1)) * 2 + 1];
}

std::string ScreenText(pc::Machine& machine) {
  std::string out;
  for (int r = 1; r <= 25; ++r) out += ScreenRow(machine, r) + "\n";
  return out;
}

}  // namespace host
