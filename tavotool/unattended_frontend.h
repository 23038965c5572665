// SPDX-License-Identifier: MIT
#pragma once
// The machine's front-end for a command that runs with nobody at a screen: nothing is shown,
// the clock is the real one, and a wait for a key ends the command.
#include <chrono>
#include <optional>

#include "pc/frontend.h"

namespace tavotool {

class UnattendedFrontend : public pc::Frontend {
 public:
  // Sleeps until `until`; with no time given the program waits for input no one will type,
  // which throws std::runtime_error.
  void Idle(pc::Machine&, std::optional<std::chrono::milliseconds> until) override;
  void Present(pc::Machine&) override {}
  std::chrono::milliseconds Now() override;
  void Bell() override {}
};

}  // namespace tavotool
