// SPDX-License-Identifier: MIT
#pragma once
// LPT1 as a CUPS queue: each print run becomes one job of UTF-8 text. Every call to the server
// runs on a device thread and is waited for about 2 s at most, so a server that accepts and
// never answers makes the printer "not ready" instead of freezing the program.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "host/printer/device_worker.h"
#include "host/printer/print_run.h"

namespace host {

class CupsSink : public RunSink {
 public:
  static constexpr std::chrono::milliseconds kCallBound{2000};

  // An empty queue name stands for the server's default destination.
  explicit CupsSink(std::string queue);
  ~CupsSink() override;  // the run still open becomes a job
  CupsSink(const CupsSink&) = delete;
  CupsSink& operator=(const CupsSink&) = delete;

 private:
  // Ready only when the queue exists, is not stopped and accepts jobs; a queue out of paper
  // says so; a server that has not answered is off line; a job that went out slowly and then
  // failed makes a fault until one goes out.
  pc::PrinterState Probe() override;
  bool Submit() override;

  // A job still going out when Submit stopped waiting hands its outcome back here: the run's
  // bytes when it did not go out.
  struct JobOutcome {
    std::mutex mutex;
    bool done = false;
    std::string unsent;
  };
  // Takes in a late job's outcome: bytes that did not go out go back in front of the run.
  void TakeLateOutcome();

  std::string queue_;
  std::string destination_;  // the queue's name as the server gave it
  bool late_job_failed_ = false;
  std::shared_ptr<JobOutcome> outcome_ = std::make_shared<JobOutcome>();
  DeviceWorker worker_;  // last: it goes first, after the last job was given its chance
};

}  // namespace host
