#pragma once
// What the machine needs from the real world. host/ implements it: the terminal front-end for
// users, the headless one for tests.
#include <chrono>

namespace pc {

class Machine;

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The program asked for input or the clock and found nothing new. Show what changed on the
  // screen, wait a short while for input and hand whatever arrived to the machine through its
  // "input from the host" section.
  virtual void Idle(Machine& machine) = 0;

  // The program asked for input while it is busy with work of its own (a print run checking for
  // Esc between entries): collect what arrived without waiting. By default the same as Idle.
  virtual void Poll(Machine& machine) { Idle(machine); }

  // Show the screen now, without waiting (progress texts of long work).
  virtual void Present(Machine& machine) = 0;

  // Monotonic time; virtual in tests.
  virtual std::chrono::milliseconds Now() = 0;

  // One short beep.
  virtual void Bell() = 0;
};

}  // namespace pc
