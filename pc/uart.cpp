// SPDX-License-Identifier: MIT
#include "pc/uart.h"

#include <mutex>

#include "pc/pic.h"

namespace pc {
namespace {
// Puts an 8250's registers in front of a SerialBackend and queues the bytes that arrive from the
// host until the program reads them. A driver that sets the divisor latch opens the backend,
// clearing the latch passes on speed and framing, and dropping both DTR and OUT2 closes it again.
// Receive fills the queue and In drains it, while RaiseIfDue decides whether the interrupt line
// fires. The public calls that touch this state take the machine's interrupt lock, and the private
// helpers rely on it being held.
constexpr std::uint8_t kNoInterruptPending = 0x01, kReceivedDataPending = 0x04;
// A backend without modem status lines: clear to send, data set ready, carrier detect.
constexpr std::uint8_t kModemStatusLinesUp = 0xB0;
constexpr std::uint8_t kAbsent = 0xFF;  // nothing drives the bus
}  // namespace

Uart::Uart(Machine& machine, std::uint16_t base, int irq)
    : machine_(machine), base_(base), irq_(irq) {}

Uart::~Uart() {
  std::unique_ptr<SerialBackend> backend;
  {
    std::lock_guard lock(machine_.InterruptLock());
    ReleaseBackend();
    backend = std::move(backend_);
  }
  // Destroyed outside the lock: its reader thread may be waiting for it.
}

void Uart::SetBackend(std::unique_ptr<SerialBackend> backend) {
  std::unique_lock lock(machine_.InterruptLock());
  // Must come before the swap, since it closes whatever backend_ points to at that moment.
  ReleaseBackend();
  std::swap(backend_, backend);
  // A new backend gets its own chance to open, even if the previous one was refused.
  open_failed_ = false;
  // The parameter now holds the old backend, which is destroyed only after the lock is released,
  // as in the destructor.
  lock.unlock();
}

std::uint8_t Uart::In(std::uint16_t port) {
  std::lock_guard lock(machine_.InterruptLock());
  if (!Present()) return kAbsent;
  const bool latch = line_control_ & uart::kDivisorLatch;
  switch (port - base_) {
    case uart::kData: {
      if (latch) return divisor_ & 0xFF;
      if (received_.empty()) return 0;
      const std::uint8_t byte = received_.front();
      received_.pop_front();
      return byte;
    }
    case uart::kInterruptEnable:
      return latch ? divisor_ >> 8 : interrupt_enable_;
    case uart::kInterruptId:
      // Worked out from the queue at each read, so reading this register acknowledges nothing; the
      // pending state ends when the data register has been read empty.
      return (interrupt_enable_ & uart::kReceivedDataInterrupt) && !received_.empty()
                 ? kReceivedDataPending
                 : kNoInterruptPending;
    case uart::kLineControl:
      return line_control_;
    case uart::kModemControl:
      return modem_control_;
    case uart::kLineStatus: {
      std::uint8_t status = received_.empty() ? 0 : uart::kDataReady;
      if (overrun_) status |= uart::kOverrun;
      // Reading the status clears the overrun, so each loss is reported once.
      overrun_ = false;
      // With no device open the transmitter reads as ready, so a program polling before it sends
      // does not wait forever; Out drops such bytes.
      if (!backend_open_ || backend_->TransmitReady())
        status |= uart::kTransmitEmpty | uart::kTransmitterIdle;
      return status;
    }
    case uart::kModemStatus:
      return kModemStatusLinesUp;
    default:
      return scratch_;
  }
}

void Uart::Out(std::uint16_t port, std::uint8_t value) {
  std::lock_guard lock(machine_.InterruptLock());
  const std::uint16_t reg = port - base_;
  // Handled before the Present check so that setting the latch again can retry a device that
  // failed to open.
  if (reg == uart::kLineControl) {
    WriteLineControl(value);
    return;
  }
  if (!Present()) return;
  const bool latch = line_control_ & uart::kDivisorLatch;
  switch (reg) {
    case uart::kData:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      } else if (backend_open_) {
        backend_->Transmit(value);
      }
      break;
    case uart::kInterruptEnable:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        interrupt_enable_ = value & 0x0F;
        // Bytes may already be queued when the program enables the interrupt, and no later arrival
        // is certain to announce them.
        RaiseIfDue();
      }
      break;
    case uart::kModemControl:
      WriteModemControl(value);
      break;
    case uart::kScratch:
      scratch_ = value;
      break;
    default:
      break;  // read-only registers
  }
}

void Uart::WriteLineControl(std::uint8_t value) {
  // Setting the divisor latch is where a driver starts programming the port: take the device.
  if ((value & uart::kDivisorLatch) && backend_ && !backend_open_) {
    backend_open_ = backend_->Open(*this);
    open_failed_ = !backend_open_;
  }
  if (!Present()) return;
  line_control_ = value;
  // Settings go out only once the latch is clear, when both divisor halves are in place; a zero
  // divisor would divide by zero below.
  if ((value & uart::kDivisorLatch) || !backend_open_ || divisor_ == 0) return;
  static constexpr Parity kParity[] = {Parity::kOdd, Parity::kEven, Parity::kMark, Parity::kSpace};
  LineSettings s;
  // Divisor 12 gives 9600. A value of 0x1B then means 8 data bits (5 + 3), 1 stop bit and, with
  // bit 3 set and index 1, even parity.
  s.speed = uart::kClock / divisor_;
  s.data_bits = 5 + (value & 0x03);
  s.stop_bits = (value & 0x04) ? 2 : 1;
  s.parity = (value & 0x08) ? kParity[(value >> 4) & 0x03] : Parity::kNone;
  backend_->SetLineSettings(s);
}

void Uart::WriteModemControl(std::uint8_t value) {
  modem_control_ = value & 0x1F;
  if (!backend_open_) return;
  backend_->SetModemControl(value & uart::kDtr, value & uart::kRts);
  // Neither the terminal-ready line nor the interrupt output: the program let the port go.
  if (!(value & (uart::kDtr | uart::kOut2))) {
    ReleaseBackend();
    return;
  }
  RaiseIfDue();
}

void Uart::Receive(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(machine_.InterruptLock());
  if (!backend_open_) return;
  for (std::uint8_t b : bytes) {
    // A full queue keeps its older bytes and drops the new ones, leaving only the overrun flag as
    // a trace.
    if (received_.size() >= kReceiveQueue) {
      overrun_ = true;
      continue;
    }
    received_.push_back(b);
  }
  RaiseIfDue();
}

// Called after each change that can make the condition true: the enable register, modem control or
// new bytes. One raise covers a whole burst.
void Uart::RaiseIfDue() {
  if ((interrupt_enable_ & uart::kReceivedDataInterrupt) && (modem_control_ & uart::kOut2) &&
      !received_.empty())
    machine_.InterruptController().Raise(irq_);
}

// Keeps the backend object, so the next divisor latch write can open it again.
void Uart::ReleaseBackend() {
  if (backend_open_) backend_->Close();
  backend_open_ = false;
  received_.clear();
  overrun_ = false;
}

}  // namespace pc
