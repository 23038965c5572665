// SPDX-License-Identifier: MIT
// The phone book on large generated directories: whole runs on the headless machine, from the
// start to the command's end and Esc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/headless_run.h"
#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "pc/machine.h"
#include "phone/matching.h"
#include "phone/program.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Entries(const std::vector<int>& numbers) {
  std::string bytes;
  bytes.reserve(numbers.size() * 73);
  for (const int i : numbers) {
    const std::string n = std::to_string(10000000 + i).substr(1);
    bytes += phone_test::Record("Person " + n, n + " Main St", "Town", "ST", "10001", "555-" + n);
  }
  return bytes;
}

// Entries in reverse name order, so a sort has work to do.
std::string Directory(int count) {
  std::vector<int> numbers(static_cast<std::size_t>(count));
  std::iota(numbers.rbegin(), numbers.rend(), 1);
  return Entries(numbers);
}

// Entries in an order of no pattern (the same in every run), as a sort meets them.
std::string ShuffledDirectory(int count) {
  std::vector<int> numbers(static_cast<std::size_t>(count));
  std::iota(numbers.begin(), numbers.end(), 1);
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(26));
  return Entries(numbers);
}

// The benchmark's own current directory with a colour configuration in it.
struct Workspace {
  Workspace() { tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n"); }
  tavo_test::TempDir dir;
};

constexpr std::chrono::milliseconds kSettle{200};

template <typename Script>
void RunScenario(benchmark::State& state, int entries, Script script, bool shuffled = false) {
  Workspace w;
  const std::string directory = shuffled ? ShuffledDirectory(entries) : Directory(entries);
  tavo_bench::TimedRuns(
      state, phone::Run, [&] { tavo_test::WriteFile("DIALER.DAT", directory); }, script);
}

void Keys(host::Headless& f, std::initializer_list<pc::KeyCode> keys) {
  for (pc::KeyCode k : keys) f.Key(k).Wait(kSettle);
}

void BM_StartToFirstScreen(benchmark::State& state) {
  RunScenario(state, 100000, [](host::Headless&) {});
}

void BM_PageUpPageDown(benchmark::State& state) {
  RunScenario(state, 100000, [](host::Headless& f) {
    for (int i = 0; i < 10; ++i) Keys(f, {pc::key::kPgUp});
    for (int i = 0; i < 10; ++i) Keys(f, {pc::key::kPgDn});
  });
}

// A name criterion that one entry matches: the list reads all 100,000.
void BM_SearchListOverAll(benchmark::State& state) {
  RunScenario(state, 100000, [](host::Headless& f) {
    f.Type("L").Wait(kSettle);
    Keys(f, {pc::key::kEnter});
    f.Type("Person 0054321");
    Keys(f, {pc::key::kEnter});
    for (int i = 0; i < 12; ++i) Keys(f, {pc::key::kDown});
    Keys(f, {pc::key::kEnter, pc::key::kEnter});
  });
}

// Deleting the last entry and leaving: nothing is left for the exit to clean up.
void BM_DeleteLastEntryAndLeave(benchmark::State& state) {
  RunScenario(state, 100000, [](host::Headless& f) {
    Keys(f, {pc::key::kUp});
    f.Type("D").Wait(kSettle).Type("Y").Wait(kSettle);
  });
}

// One step on DIALER.DAT of 100,000 entries, open as file 1 of the file table, timed alone.
template <typename Step>
void TimeRecordStep(benchmark::State& state, Step step, bool history = false) {
  Workspace w;
  const std::string directory = Directory(100000);
  host::Headless frontend;
  pc::Machine machine(frontend);
  kit::Context k(machine, "");
  kit::FileTable& files = k.Files();
  if (history) files.RecordHistoryAs("phone");
  for (auto _ : state) {
    state.PauseTiming();
    tavo_test::WriteFile("DIALER.DAT", directory);
    files.Open(1, "DIALER.DAT", kit::FileMode::kRandom, 73);
    state.ResumeTiming();
    step(files);
    state.PauseTiming();
    files.Close(1);
    state.ResumeTiming();
  }
}

// Record 1 of 100,000 deleted the way the phone book deletes: the 99,999 later records move
// down in blocks and the file is cut.
void BM_DeleteRecordOneOfHundredThousand(benchmark::State& state) {
  TimeRecordStep(state, [](kit::FileTable& files) { files.DeleteRecord(1, 1, 100000); });
}

// The same with the history on: the deleted record goes into the journal first.
void BM_DeleteRecordOneOfHundredThousandWithHistory(benchmark::State& state) {
  TimeRecordStep(
      state, [](kit::FileTable& files) { files.DeleteRecord(1, 1, 100000); }, true);
}

// An empty entry inserted in front of record 1 of 100,000 the way the phone book inserts: the
// 100,000 records move up in blocks and the entry goes in.
void BM_InsertRecordOneOfHundredThousand(benchmark::State& state) {
  const std::string entry(phone::PhoneEntry::kSize, '\0');
  TimeRecordStep(state, [&](kit::FileTable& files) { files.InsertRecord(1, 1, 100000, entry); });
}

void BM_SortTenThousand(benchmark::State& state) {
  RunScenario(state, 10000, [](host::Headless& f) {
    f.Type("S").Wait(kSettle);
    Keys(f, {pc::key::kEnter});
  });
}

// Every record is out of place, so the pass counter runs to 100,000.
void BM_SortHundredThousand(benchmark::State& state) {
  RunScenario(state, 100000, [](host::Headless& f) {
    f.Type("S").Wait(kSettle);
    Keys(f, {pc::key::kEnter});
  });
}

// Names in no order, at every size up to a million.
void BM_SortShuffled(benchmark::State& state) {
  RunScenario(
      state, static_cast<int>(state.range(0)),
      [](host::Headless& f) {
        f.Type("S").Wait(kSettle);
        Keys(f, {pc::key::kEnter});
      },
      true);
}

// The criteria against every record in place, as the search list and printing test them.
void BM_MatchHundredThousand(benchmark::State& state) {
  const std::string directory = Directory(100000);
  phone::Criteria criteria;
  criteria.fill("?");
  criteria[0] = "person 0054321";
  const phone::Matcher matcher(criteria);
  for (auto _ : state) {
    int found = 0;
    for (std::size_t at = 0; at < directory.size(); at += phone::PhoneEntry::kSize)
      found += matcher.Matches(std::string_view(directory).substr(at, phone::PhoneEntry::kSize));
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageUpPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchListOverAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteLastEntryAndLeave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecordOneOfHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecordOneOfHundredThousandWithHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRecordOneOfHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortShuffled)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchHundredThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
