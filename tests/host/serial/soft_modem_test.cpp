// SPDX-License-Identifier: MIT
// The software modem behind a COM port, driven through the UART's registers as the dialer
// drives it, with real commands (small scripts) as the dial and hangup programs.
#include "host/serial/soft_modem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <thread>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavo_test::ReadFile;
using tavo_test::TempDir;

constexpr std::uint8_t kLineOpen = 0x83, kLine8N1 = 0x03, kDtrRtsOut2 = 0x0B;

class SoftModemTest : public ::testing::Test {
 protected:
  SoftModemTest() : machine_(frontend_, {}), base_(machine_.SerialPort(1).Base()) {}

  // A script that writes its arguments, one a line, to `file` and exits with `status`.
  std::string Script(const std::string& name, const std::string& file, int status) {
    const fs::path path = dir_.Path() / name;
    tavo_test::WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" >>'" +
                                   (dir_.Path() / file).string() + "'\nexit " +
                                   std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  void Attach(host::SoftModem::Commands commands, std::chrono::milliseconds verdict = 1s) {
    machine_.SerialPort(1).SetBackend(
        std::make_unique<host::SoftModem>(std::move(commands), verdict));
    machine_.Out(base_ + 3, kLineOpen);
    machine_.Out(base_, 12);  // 9600 bps
    machine_.Out(base_ + 1, 0);
    machine_.Out(base_ + 3, kLine8N1);
    machine_.Out(base_ + 4, kDtrRtsOut2);
  }
  void Send(std::string_view text) {
    for (const char c : text) machine_.Out(base_, static_cast<std::uint8_t>(c));
  }
  // What the modem sent back until it has sent `expected` (or a few seconds passed).
  std::string Answer(std::string_view expected, std::chrono::milliseconds patience = 5s) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (received_.size() < expected.size() && std::chrono::steady_clock::now() < end) {
      while (machine_.In(base_ + 5) & 0x01) received_ += static_cast<char>(machine_.In(base_));
      if (received_.size() < expected.size()) std::this_thread::sleep_for(5ms);
    }
    return std::exchange(received_, {});
  }
  std::string File(const std::string& name) { return ReadFile(dir_.Path() / name); }
  bool Exists(const std::string& name) { return fs::exists(dir_.Path() / name); }
  bool WaitFor(const std::string& name) {
    for (int i = 0; i < 500 && !Exists(name); ++i) std::this_thread::sleep_for(5ms);
    return Exists(name);
  }

  TempDir dir_;
  host::Headless frontend_;
  pc::Machine machine_;
  std::uint16_t base_;
  std::string received_;
};

TEST_F(SoftModemTest, AnswersEveryOtherCommandLineWithOkAndEcho) {
  Attach({{Script("dial", "dialled", 0)}, {Script("hangup", "hung", 0)}});
  Send("ATZ\r");
  EXPECT_EQ(Answer("ATZ\r\r\nOK\r\n"), "ATZ\r\r\nOK\r\n");
  Send("at&f s7=45 &c1\r");
  EXPECT_EQ(Answer("at&f s7=45 &c1\r\r\nOK\r\n"), "at&f s7=45 &c1\r\r\nOK\r\n");
  Send("ATE0\r");
  EXPECT_EQ(Answer("ATE0\r\r\nOK\r\n"), "ATE0\r\r\nOK\r\n");
  Send("ATH\r");
  EXPECT_EQ(Answer("\r\nOK\r\n"), "\r\nOK\r\n");  // no echo now
  Send("hello\r");                                // not a command: nothing
  EXPECT_EQ(Answer("x", 100ms), "");
  EXPECT_FALSE(Exists("dialled"));
  EXPECT_FALSE(Exists("hung"));  // no call was up: the resets hang up nothing
}

TEST_F(SoftModemTest, DialHandsTheCleanedNumberAsOneArgument) {
  Attach({{Script("dial", "dialled", 0), "--to", "tel:{number}"}, {}});
  Send("ATDT1 (555) 555-0199W,;\r");
  EXPECT_EQ(Answer("ATDT1 (555) 555-0199W,;\r\r\nOK\r\n"), "ATDT1 (555) 555-0199W,;\r\r\nOK\r\n");
  EXPECT_EQ(File("dialled"), "--to\ntel:15555550199\n");
}

TEST_F(SoftModemTest, ACommandThatFailsOrCannotStartGivesNoCarrier) {
  for (const std::string& dial :
       {Script("dial", "dialled", 3), (dir_.Path() / "missing").string()}) {
    SCOPED_TRACE(dial);
    Attach({{dial}, {Script("hangup", "hung", 0)}});
    Send("ATDP5550199\r");
    EXPECT_EQ(Answer("ATDP5550199\r\r\nNO CARRIER\r\n"), "ATDP5550199\r\r\nNO CARRIER\r\n");
    Send("ATZ\r");  // the call never came up: nothing to hang up
    EXPECT_EQ(Answer("ATZ\r\r\nOK\r\n"), "ATZ\r\r\nOK\r\n");
    EXPECT_FALSE(Exists("hung"));
  }
  EXPECT_EQ(File("dialled"), "5550199\n");
}

TEST_F(SoftModemTest, ACommandStillRunningAfterTheVerdictTimeConnects) {
  const fs::path slow = dir_.Path() / "slow";
  tavo_test::WriteFile(slow, "#!/bin/sh\nexec sleep 2\n");
  ::chmod(slow.c_str(), 0755);
  Attach({{slow.string()}, {}}, 100ms);
  const auto start = std::chrono::steady_clock::now();
  Send("ATD5550199\r");
  EXPECT_EQ(Answer("ATD5550199\r\r\nOK\r\n"), "ATD5550199\r\r\nOK\r\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST_F(SoftModemTest, NumberWithOtherCharactersIsRefusedAndRunsNothing) {
  Attach({{Script("dial", "dialled", 0)}, {}});
  for (const char* line : {"ATDT555;touch pwned\r", "ATDT5$(id)\r", "ATD\r"}) {
    Send(line);
    const std::string expected = std::string(line) + "\r\nERROR\r\n";
    EXPECT_EQ(Answer(expected), expected);
  }
  Send(std::string(300, '1') + "\r");  // longer than a modem's command buffer
  EXPECT_NE(Answer(std::string(300, '1') + "\r\r\nERROR\r\n").find("ERROR"), std::string::npos);
  EXPECT_FALSE(Exists("dialled"));
}

// The dialer hangs up with its reset command; ATH and dropping DTR hang up as well.
TEST_F(SoftModemTest, WhileACallIsUpResetAthOrDtrDropRunsTheHangupCommand) {
  const std::function<void()> hang_ups[] = {
      [this] { Send("ATZ\r"); },
      [this] { Send("ATH0\r"); },
      [this] { machine_.Out(base_ + 4, 0x00); },
  };
  int round = 0;
  for (const auto& hang_up : hang_ups) {
    SCOPED_TRACE(round++);
    Attach({{Script("dial", "dialled", 0)}, {Script("hangup", "hung", 0), "bye", "{number}"}});
    Send("ATDT555-0199\r");
    EXPECT_EQ(Answer("ATDT555-0199\r\r\nOK\r\n"), "ATDT555-0199\r\r\nOK\r\n");
    hang_up();
    ASSERT_TRUE(WaitFor("hung"));
    machine_.Out(base_ + 4, 0x00);  // the dialer closes the port after its reset: no second hang-up
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(File("hung"), "bye\n5550199\n");
    fs::remove(dir_.Path() / "hung");
  }
}

}  // namespace
