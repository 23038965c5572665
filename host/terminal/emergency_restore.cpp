// SPDX-License-Identifier: MIT
#include "host/terminal/emergency_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace host {
namespace {

// Signal handlers here put the terminal back without any help from the rest of the program. The
// arming functions copy tty modes and byte strings into static storage and install the handlers:
// OnSignal restores and then ends the process, while OnStop writes one sequence before a stop and
// another after the continue, then wakes the program. The active flags tell the handlers that this
// storage is ready, so they are set last when arming and cleared before the old handlers return.
// The keyboard strings may change in between, through paired buffers.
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

struct StopArmed {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t continued = 0;
  int wake_fd = -1;
  std::array<char, 128> before{}, after{};
  std::size_t before_length = 0, after_length = 0;
  struct sigaction previous {};
};
StopArmed stop;

// Bytes the program's thread may change while a handler could read them: written into the
// buffer not in use, which then becomes the one in use.
struct SignalText {
  std::array<std::array<char, 32>, 2> bytes{};
  std::array<std::size_t, 2> length{};
  volatile sig_atomic_t current = 0;
  void Set(std::string_view text) {
    const int next = 1 - current;
    length[next] = std::min(text.size(), bytes[next].size());
    std::copy_n(text.data(), length[next], bytes[next].data());
    // Switched last, so a handler that interrupts the copy still reads the old text with its old
    // length.
    current = next;
  }
};
// A keyboard mode the terminal was switched into: off before the reset and at a stop, on again
// at SIGCONT.
SignalText keyboard_off, keyboard_on;

void WriteOut(const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(armed.out_fd, bytes + done, length - done);
    // An error gives up on the rest, so that a handler cannot loop forever on a terminal that is
    // gone.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

void OnSignal(int sig) {
  if (armed.active) {
    // Cleared first, so that a second signal arriving during the restore does not start it again.
    armed.active = 0;
    const int k = keyboard_off.current;
    WriteOut(keyboard_off.bytes[k].data(), keyboard_off.length[k]);
    WriteOut(armed.reset.data(), armed.reset_length);
    tcsetattr(armed.in_fd, TCSANOW, &armed.saved);
  }
  signal(sig, SIG_DFL);
  // The signal stays blocked while its own handler runs, so this one is delivered on return and
  // meets the default action.
  raise(sig);
}

void OnStop(int sig) {
  // The interrupted code carries on after a continue and must find errno as it left it.
  const int saved_errno = errno;
  if (stop.active) {
    const int k = keyboard_off.current;
    WriteOut(keyboard_off.bytes[k].data(), keyboard_off.length[k]);
    WriteOut(stop.before.data(), stop.before_length);
  }
  const struct sigaction& previous = stop.previous;
  // The flag tells which of the two handler fields is valid; they may share storage.
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(sig, nullptr, nullptr);  // curses stops and puts its screen back
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
  } else if (previous.sa_handler == SIG_DFL) {
    // With no handler to call, the default action is put in place, and SIGTSTP, blocked while its
    // handler runs, is unblocked so that the raise stops the process at once. OnStop is installed
    // again after the continue. An ignored SIGTSTP takes none of these branches.
    struct sigaction ours {};
    sigaction(SIGTSTP, nullptr, &ours);
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stopped here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
  }
  if (stop.active) {
    WriteOut(stop.after.data(), stop.after_length);
    const int k = keyboard_on.current;
    WriteOut(keyboard_on.bytes[k].data(), keyboard_on.length[k]);
    // Set before the eventfd is written, so that a thread woken by it finds the flag in
    // TakeContinued.
    stop.continued = 1;
    // Whichever thread took the signal, the program's wait ends and the screen is drawn anew.
    if (stop.wake_fd >= 0) {
      // An eventfd takes its value as eight bytes.
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(stop.wake_fd, &one, sizeof one);
    }
  }
  errno = saved_errno;
}

}  // namespace

void ArmEmergencyRestore(int in_fd, int out_fd, const termios& saved, std::string_view reset) {
  armed.in_fd = in_fd;
  armed.out_fd = out_fd;
  armed.saved = saved;
  // A longer reset sequence is cut to the 512 bytes of the buffer.
  armed.reset_length = std::min(reset.size(), armed.reset.size());
  std::copy_n(reset.data(), armed.reset_length, armed.reset.data());
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &action, &armed.previous[i]);
  armed.active = 1;
}

void ArmStopRestore(std::string_view before_stop, std::string_view after_continue, int wake_fd) {
  stop.wake_fd = wake_fd;
  stop.before_length = std::min(before_stop.size(), stop.before.size());
  std::copy_n(before_stop.data(), stop.before_length, stop.before.data());
  stop.after_length = std::min(after_continue.size(), stop.after.size());
  std::copy_n(after_continue.data(), stop.after_length, stop.after.data());
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A curses handler must be installed before this call: it is saved here as the previous one, and
  // OnStop calls it.
  sigaction(SIGTSTP, &action, &stop.previous);
  stop.active = 1;
}

void SetKeyboardMode(std::string_view off, std::string_view on) {
  keyboard_off.Set(off);
  keyboard_on.Set(on);
}

bool TakeContinued() {
  // Several continues between two calls count as one.
  if (!stop.continued) return false;
  stop.continued = 0;
  return true;
}

void DisarmEmergencyRestore() {
  // Each half has its own flag, so only what was armed is put back and a second call does nothing.
  if (stop.active) {
    stop.active = 0;
    sigaction(SIGTSTP, &stop.previous, nullptr);
  }
  if (!armed.active) return;
  armed.active = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    sigaction(kSignals[i], &armed.previous[i], nullptr);
}

}  // namespace host
