// SPDX-License-Identifier: MIT
#pragma once
// xterm's SGR mouse reports ("\e[<b;x;yM" or "...m"), parsed here rather than by ncurses, which
// asks for clicks only and merges quick press/release pairs.
#include <optional>
#include <string_view>

namespace host {

struct SgrReport {
  int code;      // b: button 0 left, 1 middle, 2 right, 3 none; +4 Shift, +8 Meta, +16 Ctrl,
                 // +32 motion, +64 wheel
  int column;    // x, from 1
  int row;       // y, from 1
  bool release;  // ended by 'm'
};

// The part after "\e[<", final character included: "0;12;5M". Nothing when malformed.
std::optional<SgrReport> ParseSgrReport(std::string_view body);

// The mouse as the machine takes it: cell from 1 and the driver's button bits (0 left, 1 right,
// 2 middle).
struct MouseCell {
  int row;
  int column;
  int buttons;
  friend bool operator==(const MouseCell&, const MouseCell&) = default;
};

// Keeps which buttons are held from presses and releases, and corrects itself from motion
// reports: a multiplexer may drop a press or a release, a drag names the button it drags with.
class MouseButtons {
 public:
  // Nothing for reports the machine has no use for (the wheel).
  std::optional<MouseCell> Apply(const SgrReport& report);
  int Held() const { return held_; }

 private:
  int held_ = 0;
};

}  // namespace host
