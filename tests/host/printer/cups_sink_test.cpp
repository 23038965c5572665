// SPDX-License-Identifier: MIT
#include "host/printer/cups_sink.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "host/printer/attach.h"
#include "host/settings/settings.h"
#include "kit/console/printer.h"
#include "kit/dosfile/dosfile.h"
#include "tests/host/printer/private_cups.h"
#include "tests/support/machine.h"

namespace {

using namespace std::chrono_literals;
using tavo_test::PrivateCups;
using tavo_test::TestMachine;

struct Cups : ::testing::Test {
  void SetUp() override {
    if (!PrivateCups::Installed()) GTEST_SKIP() << "cupsd is not installed (package cups-daemon)";
    cups.emplace();
    cupsSetServer(cups->Server().c_str());
    cups->AddQueue("tavo");
  }
  // A machine whose LPT1 is the queue the settings name (none: the default destination).
  std::unique_ptr<TestMachine> MachineFor(const std::string& queue) {
    auto t = std::make_unique<TestMachine>();
    host::Settings s;
    if (!queue.empty()) s.Set("printer", "queue", queue);
    host::AttachPrinter(t->machine, s);
    return t;
  }
  std::optional<PrivateCups> cups;
};

TEST_F(Cups, ARunBecomesOneUtf8JobOnTheDefaultDestination) {
  cups->Client("lpadmin -d tavo");
  auto t = MachineFor("");
  ASSERT_TRUE(kit::PrinterReady(t->k, 1));
  kit::PrintLine(t->k, "Name \xC4\xC4 caf\x82");
  kit::PrintLine(t->k, std::string("zip\0\0|", 6));  // bytes never typed print as blanks
  kit::PrintLine(t->k, std::string(81, 'x'));
  t->frontend.Advance(6s);  // idle long enough: the run goes out as it stands
  t->machine.Yield();
  kit::PrintLine(t->k, "second");
  t.reset();  // the program's end sends the run still open

  const auto jobs = cups->JobFiles(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0],
            "Name \u2500\u2500 caf\u00e9\r\nzip  |\r\n" + std::string(80, 'x') + "\r\nx\r\n");
  EXPECT_EQ(jobs[1], "second\r\n");
}

TEST_F(Cups, StoppedRejectingAndMissingQueuesAreNotReady) {
  cups->AddQueue("stopped");
  cups->Client("cupsdisable stopped");
  cups->AddQueue("rejecting");
  cups->Client("cupsreject rejecting");
  const struct {
    const char* queue;
    bool ready;
  } cases[] = {
      {"tavo", true}, {"stopped", false}, {"rejecting", false}, {"nosuch", false}, {"", false}};
  for (const auto& c : cases) {  // no default destination was set
    auto t = MachineFor(c.queue);
    EXPECT_EQ(kit::PrinterReady(t->k, 1), c.ready) << c.queue;
  }
  // Readiness follows the queue as it changes.
  auto t = MachineFor("stopped");
  EXPECT_FALSE(kit::PrinterReady(t->k, 1));
  cups->Client("cupsenable stopped");
  t->frontend.Advance(2s);
  EXPECT_TRUE(kit::PrinterReady(t->k, 1));
}

// A job the queue refused is sent again once it accepts, whole and once; until it has gone the
// printer shows a fault.
TEST_F(Cups, ARefusedJobGoesOutLaterOnce) {
  auto t = MachineFor("tavo");
  ASSERT_TRUE(kit::PrinterReady(t->k, 1));
  kit::PrintLine(t->k, "first");
  cups->Client("cupsreject tavo");
  t->frontend.Advance(6s);
  t->machine.Yield();  // the run goes to the device thread, which the queue refuses
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (kit::PrinterReady(t->k, 1) && std::chrono::steady_clock::now() < deadline)
    t->frontend.Advance(2s);
  cups->Client("cupsaccept tavo");
  while (!kit::PrinterReady(t->k, 1) && std::chrono::steady_clock::now() < deadline) {
    t->frontend.Advance(6s);  // due again: the run is tried once more
    t->machine.Yield();
  }
  ASSERT_TRUE(kit::PrinterReady(t->k, 1));
  kit::PrintLine(t->k, "second");
  t.reset();
  EXPECT_EQ(cups->JobFiles(2), (std::vector<std::string>{"first\r\n", "second\r\n"}));
}

TEST_F(Cups, NoServerIsNotReady) {
  // Through the environment: the sink asks the server from a thread of its own.
  ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(tavo_test::FreePort())).c_str(), 1);
  auto t = MachineFor("tavo");
  EXPECT_FALSE(kit::PrinterReady(t->k, 1));
  t->k.SetErrorPolicy(kit::ErrorPolicy::kEndWithReport);
  try {
    kit::PrintLine(t->k, "lost?");
    FAIL() << "printing to no server must fail";
  } catch (const kit::ServiceError& e) {
    EXPECT_EQ(e.code, kit::err::kDeviceTimeout);
  }
}

// A server that accepts the connection and never answers.
TEST(CupsHang, AServerThatNeverAnswersIsNotReadyWithinTheBound) {
  tavo_test::SilentServer server;
  TestMachine t;
  host::Settings s;
  s.Set("printer", "queue", "tavo");
  host::AttachPrinter(t.machine, s);
  using Clock = std::chrono::steady_clock;
  const auto first = Clock::now();
  EXPECT_EQ(kit::PrinterReady(t.k, 1), 0);
  // Bounded by the sink's call bound, not by the client library's own minute.
  EXPECT_LT(Clock::now() - first, 4 * host::CupsSink::kCallBound);
  t.frontend.Advance(2s);  // the state is due to be asked again
  const auto second = Clock::now();
  EXPECT_EQ(kit::PrinterReady(t.k, 1), 0);
  // The server is not asked again while the first call has not come back.
  EXPECT_LT(Clock::now() - second, host::CupsSink::kCallBound / 2);
}

}  // namespace
