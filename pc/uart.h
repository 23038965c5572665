// SPDX-License-Identifier: MIT
#pragma once
// An 8250 UART: the registers a driver programs, over a backend that is the real line.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "pc/machine.h"

namespace pc {

class Uart;

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };

struct LineSettings {
  long speed = 0;  // bits per second: 115200 / divisor
  int data_bits = 8;
  Parity parity = Parity::kNone;
  int stop_bits = 1;
};

// The far side of a UART. Calls come from the program's thread with the interrupt lock held;
// received bytes go back through Uart::Receive from any thread.
class SerialBackend {
 public:
  virtual ~SerialBackend() = default;
  // The program starts programming the port (line control with the divisor latch bit):
  // take the device. False when it cannot be had; the UART then answers like a missing one.
  virtual bool Open(Uart& uart) = 0;
  // The program let go of the port (modem control without DTR and OUT2).
  virtual void Close() = 0;
  virtual void SetLineSettings(const LineSettings& settings) = 0;
  virtual void SetModemControl(bool dtr, bool rts) = 0;
  // Whether another byte can go out now (line status bit 5).
  virtual bool TransmitReady() = 0;
  virtual void Transmit(std::uint8_t byte) = 0;
};

namespace uart {
// Register offsets from the base port.
constexpr std::uint16_t kData = 0;             // receive/transmit; divisor low with DLAB
constexpr std::uint16_t kInterruptEnable = 1;  // divisor high with DLAB
constexpr std::uint16_t kInterruptId = 2;
constexpr std::uint16_t kLineControl = 3;
constexpr std::uint16_t kModemControl = 4;
constexpr std::uint16_t kLineStatus = 5;
constexpr std::uint16_t kModemStatus = 6;
constexpr std::uint16_t kScratch = 7;
constexpr std::uint16_t kRegisterCount = 8;

constexpr std::uint8_t kDivisorLatch = 0x80;                    // line control
constexpr std::uint8_t kDtr = 0x01, kRts = 0x02, kOut2 = 0x08;  // modem control
constexpr std::uint8_t kDataReady = 0x01, kOverrun = 0x02, kTransmitEmpty = 0x20,
                       kTransmitterIdle = 0x40;        // line status
constexpr std::uint8_t kReceivedDataInterrupt = 0x01;  // interrupt enable
constexpr long kClock = 115200;                        // divisor 1 speed
}  // namespace uart

class Uart final : public PortDevice {
 public:
  // irq: the interrupt controller line the board wires this UART's OUT2-gated output to.
  Uart(Machine& machine, std::uint16_t base, int irq);
  ~Uart() override;
  Uart(const Uart&) = delete;
  Uart& operator=(const Uart&) = delete;

  std::uint16_t Base() const { return base_; }
  int Irq() const { return irq_; }
  // None: the port answers like a missing UART.
  void SetBackend(std::unique_ptr<SerialBackend> backend);
  SerialBackend* Backend() { return backend_.get(); }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  // ---- Input from the host: bytes that arrived on the line. Takes the interrupt lock and raises
  // the IRQ when the interrupt enable register and OUT2 allow it. Any thread.
  void Receive(std::span<const std::uint8_t> bytes);

  // Bytes the receive queue holds beyond one (a real 8250 keeps one and overruns); held so that
  // a burst from the host reaches the interrupt routine whole.
  static constexpr std::size_t kReceiveQueue = 4096;

 private:
  bool Present() const { return backend_ && !open_failed_; }
  void WriteLineControl(std::uint8_t value);
  void WriteModemControl(std::uint8_t value);
  void RaiseIfDue();
  void ReleaseBackend();

  Machine& machine_;
  std::uint16_t base_;
  int irq_;
  std::unique_ptr<SerialBackend> backend_;
  bool backend_open_ = false;
  bool open_failed_ = false;
  std::uint16_t divisor_ = 12;
  std::uint8_t interrupt_enable_ = 0;
  std::uint8_t line_control_ = 0x03;
  std::uint8_t modem_control_ = 0;
  std::uint8_t scratch_ = 0;
  bool overrun_ = false;
  std::deque<std::uint8_t> received_;
};

}  // namespace pc
