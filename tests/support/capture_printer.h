// SPDX-License-Identifier: MIT
#pragma once
// A printer sink for tests: always ready, it keeps every byte a print run sends to LPT1.
#include <chrono>
#include <string>

#include "pc/printer.h"

namespace tavo_test {

class CapturePrinter : public pc::PrinterSink {
 public:
  explicit CapturePrinter(std::string& out) : out_(out) {}
  pc::PrinterState State(std::chrono::milliseconds) override { return pc::PrinterState::kReady; }
  bool Put(std::uint8_t byte, std::chrono::milliseconds) override {
    out_ += static_cast<char>(byte);
    return true;
  }
  void Idle(std::chrono::milliseconds) override {}

 private:
  std::string& out_;
};

}  // namespace tavo_test
