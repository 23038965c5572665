// SPDX-License-Identifier: MIT
#pragma once
// The 8259 interrupt controller as the programs see it: the mask register (21h), the
// end-of-interrupt command (20h) and IRQ n running the routine installed at vector 08h + n.
#include <cstdint>

#include "pc/machine.h"

namespace pc {

class Pic final : public PortDevice {
 public:
  explicit Pic(Machine& machine) : machine_(machine) {}

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  // A device asserts its line. The routine runs at once when the processor takes interrupts
  // (no "interrupts disabled" section is open), else when the section ends. Takes the
  // interrupt lock.
  void Raise(int irq);
  // Called by the machine when the outermost "interrupts disabled" section ends.
  void DeliverPending();

  // The PC BIOS leaves the timer, keyboard and cascade open and the rest masked.
  static constexpr std::uint8_t kBootMask = 0xB8;

  std::uint8_t Mask() const { return mask_; }
  int EndOfInterrupts() const { return end_of_interrupts_; }

 private:
  Machine& machine_;
  std::uint8_t mask_ = kBootMask;
  std::uint8_t requested_ = 0;   // IRR
  std::uint8_t in_service_ = 0;  // ISR
  bool delivering_ = false;
  int end_of_interrupts_ = 0;
};

}  // namespace pc
