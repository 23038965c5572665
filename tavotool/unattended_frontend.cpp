// SPDX-License-Identifier: MIT
#include "tavotool/unattended_frontend.h"

#include <stdexcept>
#include <thread>

namespace tavotool {

// Sleeps on the steady clock. Now() gives that clock's time since its epoch in milliseconds and
// Idle() reads `until` on the same scale, so both must keep one clock.
void UnattendedFrontend::Idle(pc::Machine&, std::optional<std::chrono::milliseconds> until) {
  if (!until) throw std::runtime_error("the data files' code waited for a key");
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(*until));
}

std::chrono::milliseconds UnattendedFrontend::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace tavotool
