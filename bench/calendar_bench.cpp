// SPDX-License-Identifier: MIT
// The calendar over a note file of 100,000 notes of three lines (the scan for its dates also at
// 1,000,000, beside a plain read of the file): the scan for the dates and the question asked
// again, the list screen's first page, the date screen, and a rewrite deleting one note beside a
// plain copy of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "calendar/calendar.h"
#include "calendar/dates.h"
#include "calendar/note_file.h"
#include "calendar/note_format.h"
#include "host/headless/headless.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kNotes = 100000;

// Three-line notes on dates of 1990 to 2017; none on the system date the runs use.
std::string NoteFile(int notes) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(notes) * 200);
  for (int i = 0; i < notes; ++i) {
    const std::string date = calendar::DateText(1 + i % 12, 1 + i % 28, 1990 + i % 28);
    bytes += calendar::NoteHeader(date, 3) + "\r\n";
    for (int line = 1; line <= 3; ++line)
      bytes += "Line " + std::to_string(line) + " of note " + std::to_string(i) +
               ": something to remember on that day\r\n";
  }
  return bytes;
}

const std::string& Notes(int notes = kNotes) {
  static std::map<int, std::string> made;
  auto [at, added] = made.try_emplace(notes);
  if (added) at->second = NoteFile(notes);
  return at->second;
}

struct Workspace {
  explicit Workspace(int notes = kNotes) {
    tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    tavo_test::WriteFile("TAVOCALE.DAT", Notes(notes));
  }
  tavo_test::TempDir dir;
};

// The dates of the whole file found anew, as at the start or after a change.
void BM_NoteDatesScan(benchmark::State& state) {
  const auto notes = static_cast<int>(state.range(0));
  Workspace w(notes);
  tavo_test::TestMachine t;
  t.machine.SetSystemDate(pc::Date{2024, 3, 7});
  for (auto _ : state) benchmark::DoNotOptimize(calendar::NoteDates().Today(t.k));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Notes(notes).size()));
}

// The same question again, the file unchanged: the note indicator after a screen, the date
// screen's first test.
void BM_NoteDatesKept(benchmark::State& state) {
  Workspace w;
  tavo_test::TestMachine t;
  t.machine.SetSystemDate(pc::Date{2024, 3, 7});
  calendar::NoteDates dates;
  dates.Today(t.k);
  for (auto _ : state) benchmark::DoNotOptimize(dates.NearLineStart(t.k, "05-05-1995"));
}

// What the note test is measured against: the same file read from the page cache in blocks of
// 256 KiB, and nothing done with the bytes.
void BM_PageCacheRead(benchmark::State& state) {
  const auto notes = static_cast<int>(state.range(0));
  Workspace w(notes);
  std::string buffer(256 * 1024, '\0');
  for (auto _ : state) {
    const int in = ::open("TAVOCALE.DAT", O_RDONLY);
    while (::read(in, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
    ::close(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Notes(notes).size()));
}

// Whole runs on the headless machine with the script that `script` writes; a run that waits
// when the script is used up ends there (the headless clock then idles through its minute, which
// costs little).
// `appended` goes after the notes.
template <typename Script>
void RunScenario(benchmark::State& state, Script script, const std::string& appended = {}) {
  Workspace w;
  if (!appended.empty()) tavo_test::WriteFile("TAVOCALE.DAT", Notes() + appended);
  for (auto _ : state) {
    state.PauseTiming();
    host::Headless frontend;
    pc::Machine machine(frontend);
    machine.SetSystemDate(pc::Date{2024, 3, 7});
    script(frontend);
    state.ResumeTiming();
    try {
      benchmark::DoNotOptimize(calendar::Run(machine, TAVO_LAUNCH_TOKEN));
    } catch (const host::ScriptExhausted&) {
    }
  }
}

// From the start to the month view and Esc.
void BM_StartToMonthView(benchmark::State& state) {
  RunScenario(state, [](host::Headless& f) { f.Key(pc::key::kEsc); });
}

// L, up to the first page's "Press <ENTER> to see more.".
void BM_ListFirstPage(benchmark::State& state) {
  RunScenario(state, [](host::Headless& f) { f.Wait(std::chrono::milliseconds(200)).Type("L"); });
}

// D on a date without notes: the start reads the whole file, the date screen nothing more.
void BM_DateScreenWithoutMatch(benchmark::State& state) {
  RunScenario(state, [](host::Headless& f) {
    f.Wait(std::chrono::milliseconds(200)).Type("D").Wait(std::chrono::milliseconds(200));
    f.Key(pc::key::kEsc);
  });
}

// D on the date of only the file's last note: the date screen reads the notes up to it.
void BM_DateScreenLastNote(benchmark::State& state) {
  RunScenario(
      state,
      [](host::Headless& f) {
        f.Wait(std::chrono::milliseconds(200)).Type("D").Wait(std::chrono::milliseconds(200));
        f.Key(pc::key::kEsc).Key(pc::key::kEsc);
      },
      calendar::NoteHeader("03-07-2024", 1) + "\r\nThe last note\r\n");
}

void BM_RewriteDeletingOneNote(benchmark::State& state) {
  Workspace w;
  tavo_test::TestMachine t;
  for (auto _ : state) {
    state.PauseTiming();
    tavo_test::WriteFile("TAVOCALE.DAT", Notes());
    tavo_test::WriteFile("CALE.TMP", "200001,3\r\n");  // the middle note
    state.ResumeTiming();
    calendar::RewriteNoteFile(t.k);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Notes().size()));
}

// What the rewrite is measured against: the same file copied through 64 KiB reads and writes,
// and by the kernel alone (copy_file), each synced.
void BM_FileCopyReadWrite(benchmark::State& state) {
  Workspace w;
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    const int in = ::open("TAVOCALE.DAT", O_RDONLY);
    const int out = ::open("COPY.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
      benchmark::DoNotOptimize(::write(out, buffer.data(), static_cast<std::size_t>(n)));
    ::fdatasync(out);
    ::close(out);
    ::close(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Notes().size()));
}

void BM_FileCopy(benchmark::State& state) {
  Workspace w;
  for (auto _ : state) {
    std::filesystem::copy_file("TAVOCALE.DAT", "COPY.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    const int fd = ::open("COPY.DAT", O_RDONLY);
    ::fdatasync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Notes().size()));
}

BENCHMARK(BM_NoteDatesScan)->Arg(kNotes)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteDatesKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageCacheRead)->Arg(kNotes)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMonthView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateScreenWithoutMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateScreenLastNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteDeletingOneNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCopyReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
