// SPDX-License-Identifier: MIT
// The terminal front-end's costs: CPU and wake-ups of an idle program, bytes sent per frame and
// per list move.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "host/terminal/terminal.h"
#include "pc/machine.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

winsize ScreenSize() {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  return size;
}

struct Counters {
  long cpu_ticks;  // user and system time, in clock ticks
  long switches;   // voluntary context switches, of all threads
};

// Read while the process runs: getrusage of a child is only there once it has ended.
Counters ProcessCounters(pid_t pid) {
  Counters c{0, 0};
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name (which is in parentheses): state is field 3; utime and
  // stime are fields 14 and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int n = 3; n <= 15 && fields >> field; ++n)
    if (n == 14 || n == 15) c.cpu_ticks += std::stol(field);
  // Every thread's, the front-end's presenter included.
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) c.switches += std::stol(line.substr(24));
  }
  return c;
}

// Reads everything the program sends until no byte has come for a while.
long Drain(int fd, int quiet_ms) {
  long total = 0;
  char buf[8192];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, quiet_ms) > 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    total += n;
  }
  return total;
}

constexpr int kIdleSeconds = 10;

// What a child in a pseudo-terminal used while it sat idle for kIdleSeconds.
struct IdleCost {
  double cpu_percent;
  double wakeups_per_second;  // voluntary context switches: each time it slept and woke
};

// Runs `child` (which must end on a "q") in a pseudo-terminal; after `settle` of start-up, the
// idle time is measured from /proc, so start-up does not count.
template <typename Child>
IdleCost MeasureIdle(Child child, std::chrono::milliseconds settle) {
  int master = -1;
  winsize size = ScreenSize();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    child();
    _exit(0);
  }
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < started + settle) Drain(master, 50);
  const auto before = ProcessCounters(pid);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kIdleSeconds);
  while (std::chrono::steady_clock::now() < end) Drain(master, 100);
  const auto after = ProcessCounters(pid);
  const ssize_t sent = write(master, "q\x1b", 2);
  benchmark::DoNotOptimize(sent);
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) Drain(master, 20);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(master);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return {(after.cpu_ticks - before.cpu_ticks) / ticks / kIdleSeconds * 100.0,
          static_cast<double>(after.switches - before.switches) / kIdleSeconds};
}

// A program polling the keyboard and the mouse as the main screens do, in xterm-256color with
// the mouse driver on (any-motion tracking).
void BM_IdleProgramCpu(benchmark::State& state) {
  for (auto _ : state) {
    const IdleCost cost = MeasureIdle(
        [] {
          setenv("TERM", "xterm-256color", 1);
          host::Terminal terminal;
          pc::Machine machine(terminal);
          machine.Mouse().Reset();
          machine.Mouse().Show();
          for (;;) {
            if (const auto key = machine.Keyboard().Peek()) {
              if (machine.Keyboard().Read().ch == 'q') break;
            }
            machine.Mouse().Status();
          }
          terminal.Restore();
        },
        std::chrono::milliseconds(500));
    state.counters["cpu_percent"] = cost.cpu_percent;
    state.counters["wakeups_per_s"] = cost.wakeups_per_second;
  }
}
BENCHMARK(BM_IdleProgramCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#ifdef TAVO_PHONE_PATH
// The phone book's main screen, the real binary over a 30-entry directory.
class PhoneDirectory {
 public:
  PhoneDirectory() {
    std::filesystem::create_directories(root_ / "config/tavorilo");
    tavo_test::WriteFile(root_ / "config/tavorilo/tavo.ini",
                         "[serial]\ncom1 =\ncom2 =\ncom3 =\ncom4 =\n[printer]\nsink = none\n");
    tavo_test::WriteFile(root_ / "CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    std::string bytes;
    for (int i = 1; i <= 30; ++i) bytes += phone_test::Record("Person " + std::to_string(i));
    tavo_test::WriteFile(root_ / "DIALER.DAT", bytes);
  }
  // In the child of forkpty.
  [[noreturn]] void Exec() const {
    if (chdir(root_.c_str()) != 0) _exit(126);
    const std::string home = "HOME=" + root_.string();
    const std::string config = "XDG_CONFIG_HOME=" + (root_ / "config").string();
    const char* env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", home.c_str(), config.c_str(),
                         nullptr};
    execle(TAVO_PHONE_PATH, TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN, nullptr, env);
    _exit(127);
  }

 private:
  tavo_test::TempDir dir_;
  const std::filesystem::path root_ = dir_.Path();
};

void BM_IdlePhoneMainScreen(benchmark::State& state) {
  PhoneDirectory directory;
  for (auto _ : state) {
    const IdleCost cost = MeasureIdle([&] { directory.Exec(); }, std::chrono::milliseconds(1000));
    state.counters["cpu_percent"] = cost.cpu_percent;
    state.counters["wakeups_per_s"] = cost.wakeups_per_second;
  }
}
BENCHMARK(BM_IdlePhoneMainScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Bytes the terminal gets for one move of the highlight (Up): the old row drawn plain, the new
// one highlighted; and the time from the key to the first byte of the new frame.
void BM_BytesPerListMove(benchmark::State& state) {
  PhoneDirectory directory;
  int master = -1;
  winsize size = ScreenSize();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) directory.Exec();
  Drain(master, 500);
  long bytes = 0;
  double latency_ms = 0;
  for (auto _ : state) {
    const auto sent_at = std::chrono::steady_clock::now();
    const ssize_t sent = write(master, "\x1bOA", 3);  // Up in keypad mode
    benchmark::DoNotOptimize(sent);
    pollfd p{master, POLLIN, 0};
    poll(&p, 1, 1000);  // the first byte of the new frame
    latency_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent_at)
            .count();
    bytes += Drain(master, 100);
  }
  state.counters["bytes_per_move"] = static_cast<double>(bytes) / state.iterations();
  state.counters["key_to_screen_ms"] = latency_ms / state.iterations();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
}
BENCHMARK(BM_BytesPerListMove)->Iterations(10);
#endif

// The terminal on a pseudo-terminal in this process, with a thread counting what it sends.
class PtyTerminal {
 public:
  PtyTerminal() {
    winsize size = ScreenSize();
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    setenv("TERM", "xterm-256color", 1);
    reader_ = std::thread([this] {
      char buf[8192];
      for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        bytes_ += n;
      }
    });
    terminal_.emplace(slave_, slave_);
    machine_.emplace(*terminal_);
    terminal_->Present(*machine_);
    Settle();
  }
  ~PtyTerminal() {
    machine_.reset();
    terminal_.reset();
    close(slave_);
    close(master_);
    reader_.join();
  }
  pc::Machine& Machine() { return *machine_; }
  void Present() { terminal_->Present(*machine_); }
  // Waits until the reader has had everything; the count so far, then zero again.
  long TakeBytes() {
    Settle();
    return bytes_.exchange(0);
  }

 private:
  void Settle() {
    long seen = -1;
    while (seen != bytes_) {
      seen = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  int master_ = -1, slave_ = -1;
  std::atomic<long> bytes_{0};
  std::thread reader_;
  std::optional<host::Terminal> terminal_;
  std::optional<pc::Machine> machine_;
};

// A screen where every cell differs from the last frame's, in glyphs of one to three UTF-8
// bytes, the colour changing every eight cells: nothing for the terminal library to reuse.
void Fill(pc::Machine& m, int variant) {
  const pc::Address base = m.Video().ActivePageBase();
  for (int i = 0; i < kRows * kColumns; ++i) {
    m.Poke(base + 2 * i, static_cast<std::uint8_t>(33 + (i * 7 + variant * 13) % 200));
    m.Poke(base + 2 * i + 1, static_cast<std::uint8_t>((i / 8 + variant * 5) % 128));
  }
}

void BM_BytesForOneCellChange(benchmark::State& state) {
  PtyTerminal t;
  Fill(t.Machine(), 0);
  t.Present();
  t.TakeBytes();
  const pc::Address cell = t.Machine().Video().ActivePageBase() + 2 * (12 * kColumns + 40);
  std::uint8_t ch = 'a';
  for (auto _ : state) {
    t.Machine().Poke(cell, ch);
    ch = ch == 'a' ? 'b' : 'a';
    t.Present();
  }
  state.counters["bytes_per_frame"] = static_cast<double>(t.TakeBytes()) / state.iterations();
}
BENCHMARK(BM_BytesForOneCellChange)->Iterations(200);

void BM_BytesForFullRepaint(benchmark::State& state) {
  PtyTerminal t;
  int variant = 0;
  for (auto _ : state) {
    Fill(t.Machine(), ++variant);
    t.Present();
  }
  state.counters["bytes_per_frame"] = static_cast<double>(t.TakeBytes()) / state.iterations();
}
BENCHMARK(BM_BytesForFullRepaint)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
