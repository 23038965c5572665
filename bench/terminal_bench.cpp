// The terminal front-end's costs: CPU of an idle program and bytes sent per frame.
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
#include <optional>
#include <thread>

#include "host/terminal/terminal.h"
#include "pc/machine.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

winsize ScreenSize() {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  return size;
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

// A program waiting for a key in a pseudo-terminal for 10 s: the share of a core it used.
void BM_IdleProgramCpu(benchmark::State& state) {
  for (auto _ : state) {
    int master = -1;
    winsize size = ScreenSize();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      host::Terminal terminal;
      pc::Machine machine(terminal);
      while (machine.Keyboard().Read().ch != 'q') {
      }
      terminal.Restore();
      _exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) Drain(master, 100);
    const ssize_t sent = write(master, "q", 1);
    benchmark::DoNotOptimize(sent);
    rusage usage{};
    int status = 0;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) Drain(master, 20);
    close(master);
    const double cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.counters["cpu_percent"] = cpu_s / 10.0 * 100.0;
  }
}
BENCHMARK(BM_IdleProgramCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
