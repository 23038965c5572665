// SPDX-License-Identifier: MIT
#pragma once
// What the printer sinks share: the bytes of one print run, and a state probe asked at most once
// a second however often the program polls.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/printer.h"

namespace host {

// A run ends, and becomes one job, once the printer has had nothing for this long.
constexpr std::chrono::milliseconds kRunIdleEnd{5000};

class PrintRun {
 public:
  // A blank followed by a backspace leaves the paper as it was: that pair, which the readiness
  // test sends, is dropped rather than kept in the job.
  void Add(std::uint8_t byte, std::chrono::milliseconds now);
  bool Due(std::chrono::milliseconds now) const {
    return !bytes_.empty() && now - last_ >= kRunIdleEnd;
  }
  std::optional<std::chrono::milliseconds> DueAt() const {
    if (bytes_.empty()) return std::nullopt;
    return last_ + kRunIdleEnd;
  }
  bool Empty() const { return bytes_.empty(); }
  const std::string& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }
  void Consume(std::size_t n) { bytes_.erase(0, n); }
  // Bytes of a job that did not go out, back in front of what came since.
  void PutBack(std::string bytes) { bytes_.insert(0, bytes); }
  // A job that could not go out is tried again a full idle time later.
  void Postpone(std::chrono::milliseconds now) { last_ = now; }

 private:
  std::string bytes_;
  std::chrono::milliseconds last_{0};
};

class StateProbe {
 public:
  static constexpr std::chrono::milliseconds kFresh{1000};
  pc::PrinterState Get(std::chrono::milliseconds now,
                       const std::function<pc::PrinterState()>& probe);

 private:
  std::optional<std::chrono::milliseconds> at_;
  pc::PrinterState state_ = pc::PrinterState::kOffLine;
};

// The state every sink shares: the open run, the probe, and whether the last hand-over failed.
// A sink says how it probes and how it hands a run over.
class RunSink : public pc::PrinterSink {
 public:
  // A run that could not be handed over makes a fault until one is.
  pc::PrinterState State(std::chrono::milliseconds now) final;
  bool Put(std::uint8_t byte, std::chrono::milliseconds now) final;
  void Idle(std::chrono::milliseconds now) final;
  std::optional<std::chrono::milliseconds> NextDeadline() const final { return run_.DueAt(); }

 protected:
  virtual pc::PrinterState Probe() = 0;
  virtual bool Submit() = 0;  // hands run_ over and empties it, or says it could not
  // Each sink's destructor calls this: the base's own destructor can no longer reach Submit.
  void SubmitOpenRun() {
    if (!run_.Empty()) Submit();
  }

  PrintRun run_;

 private:
  StateProbe probe_;
  bool failed_ = false;
};

// A run's CP437 text as UTF-8 for a print queue; control codes (line ends, form feed,
// backspace) stay the controls they are to a printer, and zero bytes become blanks.
std::string PrintRunAsUtf8(std::string_view cp437);

}  // namespace host
