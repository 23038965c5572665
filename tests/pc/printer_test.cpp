// SPDX-License-Identifier: MIT
#include "pc/printer.h"

#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "pc/machine.h"

namespace {

// Checks the status bytes of the printer port against a sink whose answers the test sets. The
// fixture gives the sink to the machine's printer but keeps a raw pointer to it, so a test can set
// a state, call the printer, and then read which bytes or which time reached the sink.
struct ScriptedSink : pc::PrinterSink {
  pc::PrinterState state = pc::PrinterState::kReady;
  std::string taken;
  std::chrono::milliseconds idle_at{0};
  pc::PrinterState State(std::chrono::milliseconds) override { return state; }
  bool Put(std::uint8_t byte, std::chrono::milliseconds) override {
    taken += static_cast<char>(byte);
    return true;
  }
  void Idle(std::chrono::milliseconds now) override { idle_at = now; }
};

struct Lpt : ::testing::Test {
  Lpt() {
    auto owned = std::make_unique<ScriptedSink>();
    // Taken before the move, which leaves owned null. Once a test calls SetSink again, this
    // pointer may dangle.
    sink = owned.get();
    machine.Printer().SetSink(std::move(owned));
  }
  host::Headless frontend;
  pc::Machine machine{frontend};
  ScriptedSink* sink;
};

TEST_F(Lpt, StatusBitsFollowTheSink) {
  struct Case {
    pc::PrinterState state;
    std::uint8_t status, after_print;
    bool taken;
  };
  // Printing turns 0x90 into 0xD0 (bit 0x40 added) and 0x08 into 0x09 (bit 0x01 added); the other
  // two states answer the same both times.
  const Case cases[] = {
      {pc::PrinterState::kReady, 0x90, 0xD0, true},
      {pc::PrinterState::kOffLine, 0x08, 0x09, false},
      {pc::PrinterState::kOutOfPaper, 0x28, 0x28, false},
      {pc::PrinterState::kFault, 0x18, 0x18, false},
  };
  for (const Case& c : cases) {
    sink->state = c.state;
    sink->taken.clear();
    EXPECT_EQ(machine.Printer().Status(0), c.status) << int(c.state);
    EXPECT_EQ(machine.Printer().PrintCharacter(0, 'x'), c.after_print) << int(c.state);
    EXPECT_EQ(sink->taken, c.taken ? "x" : "") << int(c.state);
  }
}

TEST_F(Lpt, OtherPortsAndAMissingSinkAreNotReady) {
  EXPECT_EQ(machine.Printer().Status(1), 0x01);  // no LPT2 in the BIOS data area
  EXPECT_EQ(machine.Printer().PrintCharacter(-1, 'x'), 0x01);
  machine.Printer().SetSink(nullptr);
  EXPECT_EQ(machine.Printer().Status(0), 0x08);
  EXPECT_EQ(machine.Printer().PrintCharacter(0, 'x'), 0x09);
}

TEST_F(Lpt, TheSinkHearsOfEveryWait) {
  frontend.Advance(std::chrono::milliseconds(500));
  machine.Yield();
  EXPECT_GE(sink->idle_at, frontend.Now() - std::chrono::milliseconds(20));
}

}  // namespace
