// SPDX-License-Identifier: MIT
#include "pc/pic.h"

#include <mutex>

namespace pc {

std::uint8_t Pic::In(std::uint16_t port) {
  std::lock_guard lock(machine_.InterruptLock());
  return port == port::kPicMask ? mask_ : requested_;
}

void Pic::Out(std::uint16_t port, std::uint8_t value) {
  std::lock_guard lock(machine_.InterruptLock());
  if (port == port::kPicMask) {
    mask_ = value;
  } else if (value == port::kEndOfInterrupt) {
    ++end_of_interrupts_;
    in_service_ &= static_cast<std::uint8_t>(in_service_ - 1);  // the highest-priority level
  } else {
    return;  // initialisation and other commands: the BIOS set the controller up already
  }
  if (!machine_.InterruptsDisabled()) DeliverPending();
  machine_.WakeFrontend();  // the program may be waiting for what the routine stored
}

void Pic::Raise(int irq) {
  std::lock_guard lock(machine_.InterruptLock());
  requested_ |= static_cast<std::uint8_t>(1u << irq);
  if (!machine_.InterruptsDisabled()) DeliverPending();
}

void Pic::DeliverPending() {
  std::lock_guard lock(machine_.InterruptLock());
  if (delivering_) return;  // an end-of-interrupt inside a routine: the loop below goes on
  delivering_ = true;
  for (;;) {
    int irq = -1;
    for (int n = 0; n < 8; ++n) {
      const auto bit = static_cast<std::uint8_t>(1u << n);
      if (in_service_ & bit) break;  // this level or a higher one is still being served
      if ((requested_ & bit) && !(mask_ & bit)) {
        irq = n;
        break;
      }
    }
    if (irq < 0) break;
    const auto bit = static_cast<std::uint8_t>(1u << irq);
    requested_ &= static_cast<std::uint8_t>(~bit);
    in_service_ |= bit;
    const std::function<void()> routine = machine_.GetVector(port::kIrqVectorBase + irq).handler;
    if (routine) {
      // The processor clears its interrupt flag on entry and IRET sets it again.
      const InterruptsOff off(machine_);
      routine();
    } else {
      in_service_ &= static_cast<std::uint8_t>(~bit);  // the firmware's default routine
    }
  }
  delivering_ = false;
}

}  // namespace pc
