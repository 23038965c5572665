// SPDX-License-Identifier: MIT
#pragma once
// The phone book's serial port driver: two port slots on an 8250 UART at COM1-COM4, received
// bytes gathered by an interrupt routine into a 128-byte ring, sent bytes by polling the
// transmitter. Every call leaves a driver status (0 or one of the numbers below).
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "phone/serial/serial_mode.h"

namespace phone {

namespace serial_status {
constexpr int kOk = 0;
constexpr int kBadMode = 5;   // mode text, port, address or slot number not acceptable
constexpr int kNoMemory = 7;  // no receive buffer
constexpr int kTimeOut = 24;  // a byte not sent in time, or a line not complete in time
constexpr int kNotOpen = 52;  // slot not open; or (opening) open already, or its IRQ in use
constexpr int kNoUart = 54;   // the divisor did not read back
constexpr int kNothing = 62;  // SerialRead with nothing received
}  // namespace serial_status

class SerialDriver {
 public:
  explicit SerialDriver(pc::Machine& machine);
  // SerialCloseAll, once an open has succeeded: the UART, the interrupt controller and the
  // vector go back to what they were, however the program ends.
  ~SerialDriver();
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  void SerialOpen(std::string_view mode);
  void SerialClose();  // a closed slot is no error
  void SerialCloseAll();
  void SerialSelect(int slot);  // 1 or 2
  void SerialSend(std::string_view text);
  int SerialWaiting();
  std::string SerialRead(int n);
  // One line without its carriage return (and the line feed after it); limit in units of 16
  // ticks, 0 for none.
  void SerialReadLine(std::string& text, int limit);
  std::array<std::uint16_t, 4> SerialPortAddresses();  // 0040:0000-0006
  std::uint32_t SerialTicks();                         // 0040:006C
  std::uint32_t TicksSince(std::uint32_t start);       // SerialTicks since start, past midnight
  void SerialDelay(int n);  // until the tick count's low byte changed |n| times

  int Status() const { return status_; }
  // The current slot's overflow flag: -1 once a byte was dropped for want of room.
  int Overflow() const { return Current().overflow ? -1 : 0; }

  static constexpr int kSlots = 2;
  static constexpr int kBufferSize = 128;
  static constexpr int kSendTimeOut = 90;  // ticks per byte
  static constexpr int kLineFeedWait = 9;  // ticks after a carriage return
  static constexpr int kMaxLine = 256;

 private:
  struct Slot {
    std::atomic<bool> open{false};
    std::atomic<bool> overflow{false};
    std::vector<std::uint8_t> buffer;
    int port = 0;
    int vector = 0;
    int head = 0;
    int tail = 0;
    std::atomic<int> count{0};
    int size = kBufferSize;
    std::uint16_t base = 0;  // data; +1 interrupt enable, +3 line control, +4 modem control,
                             // +5 line status
    pc::Machine::Vector saved_vector;
    bool saved_mask = false;
    std::uint8_t saved_interrupt_enable = 0, saved_line_control = 0, saved_modem_control = 0;
  };
  Slot& Current() { return slots_[static_cast<std::size_t>(current_ - 1)]; }
  const Slot& Current() const { return slots_[static_cast<std::size_t>(current_ - 1)]; }
  int& RecordedIrq() { return irqs_[static_cast<std::size_t>(current_ - 1)]; }
  int OtherIrq() const { return irqs_[static_cast<std::size_t>(2 - current_)]; }
  // Status 52 and false when the current slot is not open, else status 0.
  bool CheckOpen();
  // The steps of SerialOpen; each false one has set the status and undone what it began.
  struct PortLine {
    std::uint16_t base;
    int irq;
  };
  std::optional<PortLine> ChoosePort(const SerialMode& mode);
  bool TakeBuffer(Slot& slot);
  void AttachSlot(Slot& slot, int port, PortLine line);
  bool SetLine(Slot& slot, const SerialMode& mode);
  void HookInterrupt(Slot& slot, int irq);
  void OpenFailed(Slot& slot);
  void InterruptRoutine(Slot& slot);
  std::uint8_t TakeByte(Slot& slot);

  pc::Machine& machine_;
  std::array<Slot, kSlots> slots_;
  int current_ = 1;
  std::array<int, kSlots> irqs_{};
  int status_ = serial_status::kOk;
  std::size_t resume_ = 1;  // position of the next character of an interrupted send, from 1
  bool close_at_end_ = false;
};

}  // namespace phone
