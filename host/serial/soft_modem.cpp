// SPDX-License-Identifier: MIT
#include "host/serial/soft_modem.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "host/serial/dial_command.h"

namespace host {
namespace {

// Verbose result codes, framed as a Hayes modem frames them.
constexpr std::string_view kOk = "\r\nOK\r\n";
constexpr std::string_view kError = "\r\nERROR\r\n";
constexpr std::string_view kNoCarrier = "\r\nNO CARRIER\r\n";
// A line of 255 characters still runs; one more and the whole line is answered with ERROR.
constexpr std::size_t kMaxCommandLine = 255;

// The cast matters: toupper is undefined for negative char values, which bytes above 127 can be.
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool Digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

SoftModem::SoftModem(Commands commands, std::chrono::milliseconds verdict_after)
    : commands_(std::move(commands)), verdict_after_(verdict_after) {
  if (commands_.dial.empty()) throw std::invalid_argument("the dial command is empty");
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) throw std::runtime_error("cannot make the software modem's wake-up");
  // Started last, since Watch polls wake_ at once and a constructor that throws must not leave a
  // running thread.
  watcher_ = std::thread([this] { Watch(); });
}

SoftModem::~SoftModem() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The flag is set first, so the woken watcher sees it; the join comes before the close because
  // the watcher still uses wake_.
  Wake();
  watcher_.join();
  ::close(wake_);
}

bool SoftModem::Open(pc::Uart& uart) {
  std::lock_guard lock(mutex_);
  uart_ = &uart;
  // Calls dialled before this point carry the old number, so their verdicts do not reach the
  // program that opens the port now.
  ++session_;
  line_.clear();
  line_too_long_ = false;
  echo_ = true;
  return true;
}

void SoftModem::Close() {
  // HangUp locks mutex_ itself, so it runs before the lock is taken here.
  HangUp();  // the line going away drops DTR, as closing a real port does
  std::lock_guard lock(mutex_);
  uart_ = nullptr;
  ++session_;
}

void SoftModem::SetModemControl(bool dtr, bool) {
  if (!dtr) HangUp();
}

void SoftModem::Transmit(std::uint8_t byte) {
  // Echoed before it is acted on: the carriage return precedes the result code, and the one that
  // ends "ATE0" is still echoed.
  if (echo_) Reply({reinterpret_cast<const char*>(&byte), 1});
  if (byte == '\r') {
    if (line_too_long_) {
      Reply(kError);
    } else {
      Execute(line_);
    }
    line_.clear();
    line_too_long_ = false;
  } else if (byte == '\b') {
    if (!line_.empty()) line_.pop_back();
  } else if (byte != '\n') {
    if (line_.size() < kMaxCommandLine) {
      line_ += static_cast<char>(byte);
    } else {
      line_too_long_ = true;
    }
  }
}

// "AT" and then basic commands, each a letter (or & and a letter) with an optional number;
// D takes the rest of the line. Lines that do not begin with AT are not commands.
void SoftModem::Execute(std::string_view line) {
  const std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos || line.size() < at + 2 || Upper(line[at]) != 'A' ||
      Upper(line[at + 1]) != 'T')
    return;
  std::string_view rest = line.substr(at + 2);
  while (!rest.empty()) {
    const char command = Upper(rest.front());
    rest.remove_prefix(1);
    if (command == ' ') continue;
    if (command == 'D') {
      // Dial answers for the whole line, at once on failure or later through the watcher, so no OK
      // follows here. For "ATE0DT5551" echo goes off first, then Dial gets "T5551".
      Dial(rest);
      return;
    }
    // A lone & at the end of the line has no letter to go with it and passes as a command without
    // effect.
    const bool extended = command == '&' && !rest.empty();
    const char name = extended ? Upper(rest.front()) : command;
    if (extended) rest.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && Digit(rest[digits])) ++digits;
    const std::string_view value = rest.substr(0, digits);
    rest.remove_prefix(digits);
    if (!extended && name == 'S') {  // Sn=v or Sn?: registers are taken and not kept
      // In "S7=45" the 7 is already taken as the number; this drops the = and the next loop the
      // 45.
      if (!rest.empty() && (rest.front() == '=' || rest.front() == '?')) rest.remove_prefix(1);
      while (!rest.empty() && Digit(rest.front())) rest.remove_prefix(1);
    } else if ((!extended && name == 'Z') || (extended && name == 'F')) {
      HangUp();
      echo_ = true;
    } else if (!extended && name == 'H' && (value.empty() || value == "0")) {
      HangUp();
    } else if (!extended && name == 'E') {
      echo_ = value != "0";
    }
  }
  // Letters not handled above, and a bare "AT", are answered with OK as well.
  Reply(kOk);
}

void SoftModem::Dial(std::string_view dial_string) {
  const std::optional<std::string> number = NumberToDial(dial_string);
  if (!number) {
    Reply(kError);
    return;
  }
  // Comes before the new program starts, so that the old call's hangup command is launched first
  // and its pending verdict no longer counts.
  HangUp();  // a new dial ends the call before it
  std::optional<DetachedProgram> program =
      DetachedProgram::Start(WithNumber(commands_.dial, *number, true));
  if (!program) {
    Reply(kNoCarrier);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Each call gets a fresh number, by which Watch tells its verdict from that of an earlier
    // call.
    call_up_ = ++calls_;
    number_ = *number;
    running_.push_back({std::move(*program), call_up_, session_,
                        std::chrono::steady_clock::now() + verdict_after_});
  }
  // The watcher may be waiting without a timeout on descriptors that do not include the new one.
  Wake();
}

void SoftModem::HangUp() {
  std::lock_guard lock(mutex_);
  // Zero means no call is up, so repeated hang-ups, such as DTR dropping after ATH, run the hangup
  // command once per call.
  if (call_up_ == 0) return;
  call_up_ = 0;
  if (commands_.hangup.empty()) return;
  std::optional<DetachedProgram> program =
      DetachedProgram::Start(WithNumber(commands_.hangup, number_, false));
  if (!program) return;  // nothing more a modem could do about it
  // Call 0 and no deadline: the program is only collected when it ends, and its status is not
  // reported.
  running_.push_back({std::move(*program), 0, session_, std::nullopt});
  Wake();
}

// The pointer is read under the lock, but Receive runs outside it, so whatever the UART does in
// turn does not meet a held mutex.
void SoftModem::Reply(std::string_view text) {
  pc::Uart* uart;
  {
    std::lock_guard lock(mutex_);
    uart = uart_;
  }
  if (uart) uart->Receive({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void SoftModem::Wake() {
  const std::uint64_t one = 1;
  // The eventfd keeps its count until read, so a wake-up sent before the watcher reaches poll is
  // not lost.
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

// Waits, with no timer but the next verdict, for the commands to end: a dial command's status
// within the verdict time decides between OK and NO CARRIER; every ended command is collected.
void SoftModem::Watch() {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    std::vector<pollfd> fds{{wake_, POLLIN, 0}};
    int timeout_ms = -1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      const Clock::time_point now = Clock::now();
      for (const Running& r : running_) {
        fds.push_back({r.program.Descriptor(), POLLIN, 0});
        if (!r.verdict_due) continue;
        // Rounded up, because 0.4 ms cut to 0 would make poll return at once, over and over, until
        // the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*r.verdict_due - now);
        const int ms = static_cast<int>(std::max<long>(0, left.count()));
        // The nearest deadline wins: with 900 and 300 ms left, poll waits 300.
        timeout_ms = timeout_ms < 0 ? ms : std::min(timeout_ms, ms);
      }
    }
    ::poll(fds.data(), fds.size(), timeout_ms);
    std::uint64_t drained;
    // Resets the count, or the next poll would return immediately; being non-blocking, it also
    // returns when something else ended the wait.
    [[maybe_unused]] const ssize_t n = ::read(wake_, &drained, sizeof drained);

    std::string verdicts;
    pc::Uart* uart;
    {
      std::lock_guard lock(mutex_);
      const Clock::time_point now = Clock::now();
      uart = uart_;
      for (auto it = running_.begin(); it != running_.end();) {
        const std::optional<int> status = it->program.Reap();
        // A dial command still running at its deadline counts as connected, just like one that
        // ended with status 0.
        if (it->verdict_due && (status || now >= *it->verdict_due)) {
          const bool failed = status && *status != 0;
          // A call that was hung up, replaced or dialled before the port was reopened gets no
          // result code.
          const bool current = it->call == call_up_ && it->session == session_;
          if (current) verdicts += failed ? kNoCarrier : kOk;
          if (current && failed) call_up_ = 0;
          // The entry stays until its program ends, but has no further say: a later failure sends
          // nothing.
          it->verdict_due.reset();
        }
        it = status ? running_.erase(it) : it + 1;
      }
    }
    if (uart && !verdicts.empty())
      uart->Receive({reinterpret_cast<const std::uint8_t*>(verdicts.data()), verdicts.size()});
  }
}

}  // namespace host
