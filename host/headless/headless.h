// SPDX-License-Identifier: MIT
#pragma once
// The machine's front-end for tests: a script of keys, clicks and pauses played one step each
// time the program waits, a virtual clock, a beep log and the screen read back as text.
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/frontend.h"
#include "pc/keys.h"

namespace pc {
class Machine;
}

namespace host {

// The program is still waiting for input a minute after the script ran out.
struct ScriptExhausted : std::exception {
  const char* what() const noexcept override { return "script exhausted"; }
};

class Headless : public pc::Frontend {
 public:
  // ---- script (rows and columns from 1)
  Headless& Key(pc::KeyCode key);
  Headless& Type(std::string_view cp437_text);  // one step per character
  // Keys that reach the machine together, in one step (a paste, a macro, six Ups in one write).
  Headless& Burst(std::vector<pc::KeyCode> keys);
  Headless& Paste(std::string_view cp437_text);
  Headless& Press(int row, int column, int buttons = 1);
  Headless& MoveTo(int row, int column);  // buttons stay as they are: a drag when held
  Headless& Release();
  Headless& Click(int row, int column, int buttons = 1) {
    return Press(row, column, buttons).Release();
  }
  Headless& Wait(std::chrono::milliseconds duration);
  bool ScriptDone() const { return steps_.empty(); }

  // ---- pc::Frontend
  // Plays one step per wait, however long the machine asked to wait; the clock moves 10 ms.
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override;
  void Present(pc::Machine&) override { ++presents_; }
  std::chrono::milliseconds Now() override { return now_; }
  void Bell() override { ++beeps_; }

  // ---- what happened
  int Beeps() const { return beeps_; }
  int Presents() const { return presents_; }
  void Advance(std::chrono::milliseconds d) { now_ += d; }

 private:
  struct MouseStep {
    int row, column, buttons;
  };
  struct WaitStep {
    std::chrono::milliseconds duration;
  };
  using Step = std::variant<pc::KeyCode, std::vector<pc::KeyCode>, MouseStep, WaitStep>;
  void Push(Step s) { steps_.push_back(s); }

  std::deque<Step> steps_;
  std::chrono::milliseconds now_{1'000'000};
  std::chrono::milliseconds idle_since_{0};
  bool idling_ = false;
  int row_ = 1, column_ = 1, buttons_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
};

// The active page as tests see it.
std::string ScreenRow(pc::Machine& machine, int row);  // UTF-8, row from 1
std::string ScreenRowCp437(pc::Machine& machine, int row);
std::uint8_t ScreenAttr(pc::Machine& machine, int row, int column);
std::string ScreenText(pc::Machine& machine);  // all rows, each ended by '\n'

}  // namespace host
