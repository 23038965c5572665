// SPDX-License-Identifier: MIT
#pragma once
// An in-process far end of a UART for tests: records what the program sends and how it set the
// line up, answers whole lines with scripted replies after a virtual delay, and can refuse to
// open or stall the transmitter.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "pc/uart.h"

namespace tavo_test {

class ScriptedPeer : public pc::SerialBackend {
 public:
  struct State {
    bool can_open = true;
    int opens = 0, closes = 0;
    bool is_open = false;
    pc::LineSettings line;
    bool dtr = false, rts = false;
    int transmit_budget = -1;  // bytes accepted before the transmitter stalls; -1 never stalls
    std::string sent;
    // Each carriage-return-ended line sent; the reply goes back after reply_delay.
    std::function<std::string(const std::string& line)> on_line;
    std::chrono::milliseconds reply_delay{50};
    std::string line_so_far;
    std::deque<std::pair<std::chrono::milliseconds, std::string>> pending;
    pc::Uart* uart = nullptr;
  };

  explicit ScriptedPeer(State& state) : s_(state) {}

  bool Open(pc::Uart& uart) override {
    if (!s_.can_open) return false;
    ++s_.opens;
    s_.is_open = true;
    s_.uart = &uart;
    return true;
  }
  void Close() override {
    ++s_.closes;
    s_.is_open = false;
  }
  void SetLineSettings(const pc::LineSettings& line) override { s_.line = line; }
  void SetModemControl(bool dtr, bool rts) override {
    s_.dtr = dtr;
    s_.rts = rts;
  }
  bool TransmitReady() override { return s_.transmit_budget != 0; }
  void Transmit(std::uint8_t byte) override {
    if (s_.transmit_budget > 0) --s_.transmit_budget;
    s_.sent += static_cast<char>(byte);
    if (byte != 13) {
      s_.line_so_far += static_cast<char>(byte);
      return;
    }
    if (s_.on_line) {
      std::string reply = s_.on_line(s_.line_so_far);
      if (reply.empty()) {
      } else if (s_.reply_delay.count() == 0) {  // at once, for a plain headless front-end
        s_.uart->Receive({reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()});
      } else {
        s_.pending.emplace_back(s_.reply_delay, std::move(reply));
      }
    }
    s_.line_so_far.clear();
  }

 private:
  State& s_;
};

// The headless front-end that also plays the peer's replies as the virtual clock runs.
class PeerFrontend : public host::Headless {
 public:
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override {
    host::Headless::Idle(machine, until);
    for (ScriptedPeer::State* s : peers_) Deliver(*s);
  }
  void Watch(ScriptedPeer::State& s) { peers_.push_back(&s); }
  // Bytes arriving on the line now, as from the wire.
  static void Arrive(ScriptedPeer::State& s, std::string_view bytes) {
    if (!s.uart) return;
    s.uart->Receive({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }

 private:
  void Deliver(ScriptedPeer::State& s) {
    if (s.pending.empty()) return;
    auto& [delay, bytes] = s.pending.front();
    delay -= std::chrono::milliseconds(10);
    if (delay > std::chrono::milliseconds(0)) return;
    const std::string out = std::move(bytes);
    s.pending.pop_front();
    if (s.is_open) Arrive(s, out);
  }
  std::vector<ScriptedPeer::State*> peers_;
};

struct PeerMachine {
  explicit PeerMachine(pc::MachineOptions options = {}) : machine(frontend, std::move(options)) {}
  // Puts a scripted peer on COMn; the state stays with the caller.
  void Connect(int com, ScriptedPeer::State& state) {
    machine.SerialPort(com).SetBackend(std::make_unique<ScriptedPeer>(state));
    frontend.Watch(state);
  }
  PeerFrontend frontend;
  pc::Machine machine;
};

}  // namespace tavo_test
