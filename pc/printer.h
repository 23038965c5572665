// SPDX-License-Identifier: MIT
#pragma once
// The BIOS printer service (int 17h) over the host's printer sink for LPT1.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace pc {

class Machine;

enum class PrinterState { kReady, kOffLine, kOutOfPaper, kFault };

// Where LPT1's bytes go. host/ provides the sinks (a print queue, a file).
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual PrinterState State(std::chrono::milliseconds now) = 0;
  // One byte of the print run; false when the printer did not take it.
  virtual bool Put(std::uint8_t byte, std::chrono::milliseconds now) = 0;
  // The program is waiting for input or the clock: a run idle long enough becomes a job.
  virtual void Idle(std::chrono::milliseconds now) = 0;
  // When Idle will next have work (a run falls due to become a job); nothing when it has none.
  virtual std::optional<std::chrono::milliseconds> NextDeadline() const { return std::nullopt; }
};

// Status bits in AH.
namespace printer_status {
constexpr std::uint8_t kNotBusy = 0x80, kAcknowledge = 0x40, kOutOfPaper = 0x20, kSelected = 0x10,
                       kIoError = 0x08, kTimeOut = 0x01;
}

class PrinterBios {
 public:
  explicit PrinterBios(Machine& machine) : machine_(machine) {}

  // LPT1's sink; without one the printer is off line.
  void SetSink(std::unique_ptr<PrinterSink> sink) { sink_ = std::move(sink); }
  PrinterSink* Sink() { return sink_.get(); }

  // 00h: print a character on printer 0-2 (DX) and return the status (AH). A printer that is
  // not ready does not take the byte and answers with the time-out bit.
  std::uint8_t PrintCharacter(int printer, std::uint8_t c);
  // 02h: the status (AH).
  std::uint8_t Status(int printer);

  // Called whenever the machine waits.
  void Idle();
  std::optional<std::chrono::milliseconds> NextDeadline() const {
    return sink_ ? sink_->NextDeadline() : std::nullopt;
  }

 private:
  // Only LPT1 has a sink; another port is answered only if the BIOS data area lists it.
  bool Present(int printer);

  Machine& machine_;
  std::unique_ptr<PrinterSink> sink_;
};

}  // namespace pc
