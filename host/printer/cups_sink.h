#pragma once
// LPT1 as a CUPS queue: each print run becomes one job of UTF-8 text.
#include <string>

#include "host/printer/print_run.h"

namespace host {

class CupsSink : public RunSink {
 public:
  // An empty queue name stands for the server's default destination.
  explicit CupsSink(std::string queue);
  ~CupsSink() override;  // the run still open becomes a job
  CupsSink(const CupsSink&) = delete;
  CupsSink& operator=(const CupsSink&) = delete;

 private:
  // Ready only when the queue exists, is not stopped and accepts jobs; a queue out of paper
  // says so.
  pc::PrinterState Probe() override;
  bool Submit() override;

  std::string queue_;
  std::string destination_;  // the queue's name as the server gave it
};

}  // namespace host
