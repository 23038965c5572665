// SPDX-License-Identifier: MIT
#pragma once
// What the machine needs from the real world. host/ implements it: the terminal front-end for
// users, the headless one for tests.
#include <chrono>
#include <optional>

namespace pc {

class Machine;

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The program asked for input or the clock and found nothing new. Show what changed on the
  // screen, then wait for input until `until` (on the Now() clock; a time already past means
  // no wait, nothing means until input arrives) and hand whatever arrived to the machine
  // through its "input from the host" section.
  virtual void Idle(Machine& machine, std::optional<std::chrono::milliseconds> until) = 0;

  // Show the screen now, without waiting (long work writing as it goes). Input that already
  // arrived may be handed over too.
  virtual void Present(Machine& machine) = 0;

  // The program wrote to the screen within a frame of the last present and went on: show it by
  // `when` even if the program makes no further call (work that writes nothing more). A
  // front-end that can present from a thread of its own reads screen memory as ScreenView
  // says.
  virtual void PresentBy(Machine&, std::chrono::milliseconds /*when*/) {}
  // The machine is going: nothing may reach it any more.
  virtual void Detach(Machine&) {}

  // Hand over the input that already arrived, without waiting or drawing (a flush of the
  // type-ahead must see what was typed while the program was busy).
  virtual void Collect(Machine&) {}

  // Monotonic time; virtual in tests.
  virtual std::chrono::milliseconds Now() = 0;

  // One short beep.
  virtual void Bell() = 0;

  // From any thread: end a wait in Idle early (a serial line's interrupt routine ran).
  virtual void Wake() {}
};

}  // namespace pc
