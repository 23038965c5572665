// SPDX-License-Identifier: MIT
#include "host/printer/print_run.h"

#include "host/cp437/cp437.h"

namespace host {

// Gathers printed bytes into a run and hands it to the concrete sink once the printer has been
// idle long enough. Put feeds Add, Idle calls Submit when the run is due, and State combines the
// cached probe with the result of the last hand-over.
void PrintRun::Add(std::uint8_t byte, std::chrono::milliseconds now) {
  last_ = now;
  if (byte == '\b' && !bytes_.empty() && bytes_.back() == ' ') {
    bytes_.pop_back();
    return;
  }
  bytes_ += static_cast<char>(byte);
}

pc::PrinterState StateProbe::Get(std::chrono::milliseconds now,
                                 const std::function<pc::PrinterState()>& probe) {
  // An answer got at 5000 serves until 5999; a clock that has gone back also forces a new probe.
  if (!at_ || now - *at_ >= kFresh || now < *at_) {
    state_ = probe();
    at_ = now;
  }
  return state_;
}

std::string PrintRunAsUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    if (c == '\0')
      out += ' ';  // a field never typed into holds zero bytes: on paper they are blanks
    else if (static_cast<unsigned char>(c) < 0x20)
      out += c;
    else
      out += Cp437ToUtf8(std::string_view(&c, 1));
  }
  return out;
}

pc::PrinterState RunSink::State(std::chrono::milliseconds now) {
  const pc::PrinterState state = probe_.Get(now, [this] { return Probe(); });
  // Only a ready printer is turned into a fault; off line and out of paper show through.
  return failed_ && state == pc::PrinterState::kReady ? pc::PrinterState::kFault : state;
}

bool RunSink::Put(std::uint8_t byte, std::chrono::milliseconds now) {
  run_.Add(byte, now);
  return true;
}

void RunSink::Idle(std::chrono::milliseconds now) {
  if (!run_.Due(now)) return;
  failed_ = !Submit();
  if (failed_) run_.Postpone(now);
}

}  // namespace host
