#include "host/terminal/emergency_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace host {
namespace {

constexpr std::array<int, 9> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                      SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// A signal handler can only reach static storage; this is the one piece of it.
struct Armed {
  volatile sig_atomic_t active = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  std::array<char, 512> reset{};
  std::size_t reset_length = 0;
  std::array<struct sigaction, kSignals.size()> previous{};
};
Armed armed;

void OnSignal(int sig) {
  if (armed.active) {
    armed.active = 0;
    std::size_t done = 0;
    while (done < armed.reset_length) {
      const ssize_t n = write(armed.out_fd, armed.reset.data() + done, armed.reset_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(armed.in_fd, TCSANOW, &armed.saved);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void ArmEmergencyRestore(int in_fd, int out_fd, const termios& saved, std::string_view reset) {
  armed.in_fd = in_fd;
  armed.out_fd = out_fd;
  armed.saved = saved;
  armed.reset_length = std::min(reset.size(), armed.reset.size());
  std::copy_n(reset.data(), armed.reset_length, armed.reset.data());
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &action, &armed.previous[i]);
  armed.active = 1;
}

void DisarmEmergencyRestore() {
  if (!armed.active) return;
  armed.active = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &armed.previous[i], nullptr);
}

}  // namespace host
