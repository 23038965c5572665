// SPDX-License-Identifier: MIT
#pragma once
// A modem in software behind a COM port, for machines without one: it answers the Hayes
// commands the dialer sends and hands the dialled number, as one argument, to a command the
// user names (a softphone, a tel: handler). No device and no lock.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/commands/detached.h"
#include "pc/uart.h"

namespace host {

class SoftModem final : public pc::SerialBackend {
 public:
  struct Commands {
    std::vector<std::string> dial;    // "{number}" marks the number; else it is the last word
    std::vector<std::string> hangup;  // none: hanging up only ends the call here
  };
  // A dial command still running, or ended with status 0, after verdict_after has connected.
  explicit SoftModem(Commands commands,
                     std::chrono::milliseconds verdict_after = std::chrono::seconds(1));
  ~SoftModem() override;
  SoftModem(const SoftModem&) = delete;
  SoftModem& operator=(const SoftModem&) = delete;

  bool Open(pc::Uart& uart) override;
  void Close() override;
  void SetLineSettings(const pc::LineSettings&) override {}
  void SetModemControl(bool dtr, bool rts) override;
  bool TransmitReady() override { return true; }
  void Transmit(std::uint8_t byte) override;

 private:
  struct Running {
    DetachedProgram program;
    unsigned call;     // the call a dial command started; 0 for a hangup command
    unsigned session;  // the open it was started in
    std::optional<std::chrono::steady_clock::time_point> verdict_due;
  };

  void Execute(std::string_view line);
  void Dial(std::string_view dial_string);
  void HangUp();
  void Reply(std::string_view text);
  void Watch();
  void Wake();

  const Commands commands_;
  const std::chrono::milliseconds verdict_after_;
  // The command line being typed and the echo setting: the program's thread only.
  std::string line_;
  bool line_too_long_ = false;
  bool echo_ = true;

  // Shared with the watcher thread, which learns how the commands ended. Never held while
  // handing bytes to the UART, which takes the interrupt lock.
  std::mutex mutex_;
  pc::Uart* uart_ = nullptr;
  unsigned session_ = 0;
  unsigned calls_ = 0;
  unsigned call_up_ = 0;  // the call that is up; 0 when none
  std::string number_;    // its number, for a hangup command that names it
  std::vector<Running> running_;
  bool stopping_ = false;
  int wake_ = -1;
  std::thread watcher_;
};

}  // namespace host
