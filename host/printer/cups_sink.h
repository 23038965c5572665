#pragma once
// LPT1 as a CUPS queue: each print run becomes one job of UTF-8 text.
#include <string>

#include "host/printer/print_run.h"

namespace host {

class CupsSink : public pc::PrinterSink {
 public:
  // An empty queue name stands for the server's default destination.
  explicit CupsSink(std::string queue);
  ~CupsSink() override;  // the run still open becomes a job
  CupsSink(const CupsSink&) = delete;
  CupsSink& operator=(const CupsSink&) = delete;

  // Ready only when the queue exists, is not stopped and accepts jobs; a queue out of paper
  // says so; a job that could not be sent makes a fault until one goes out.
  pc::PrinterState State(std::chrono::milliseconds now) override;
  bool Put(std::uint8_t byte, std::chrono::milliseconds now) override;
  void Idle(std::chrono::milliseconds now) override;

 private:
  pc::PrinterState Probe();
  bool Submit();

  std::string queue_;
  std::string destination_;  // the queue's name as the server gave it
  PrintRun run_;
  StateProbe probe_;
  bool failed_ = false;
};

}  // namespace host
