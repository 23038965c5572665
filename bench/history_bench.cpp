// SPDX-License-Identifier: MIT
// The history store at its size: a prune of a 64 MB store, and an append to a large store,
// which looks at the whole store each time to know whether a prune is due.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "kit/files/history_retention.h"
#include "kit/files/journal.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int64_t kDay = 86'400'000'000;
const std::int64_t kNow = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
constexpr pc::HistoryLimits kDefaults{};
const char* const kFiles[] = {"DIALER.DAT", "CHECKING.DAT", "TAVOCALE.DAT", "MENU1.DAT"};

// `megabytes` of journals over the four files, in entries of about 1 KB interleaved in time
// over the last 300 days, written straight into the store.
void WriteStore(int megabytes) {
  std::string journals[std::size(kFiles)];
  const int entries = megabytes * 1024;
  kit::JournalEntry e;
  e.program = "phone";
  e.operation = "change";
  e.before = std::string(480, 'b');
  e.after = std::string(480, 'a');
  for (int i = 0; i < entries; ++i) {
    e.time_us = kNow - 300 * kDay + static_cast<std::int64_t>(i) * (300 * kDay / entries);
    journals[i % std::size(kFiles)] += kit::EncodeEntry(e);
  }
  std::filesystem::create_directory(".history");
  for (std::size_t f = 0; f < std::size(kFiles); ++f)
    tavo_test::WriteFile(kit::JournalPath(kFiles[f]), journals[f]);
}

// 68 MB of journals, 4 MB past the default size: the oldest go down to 60 MB, and each journal
// is written anew.
void BM_PruneSixtyFourMegabyteStore(benchmark::State& state) {
  tavo_test::TempDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    WriteStore(68);
    state.ResumeTiming();
    if (kit::PruneHistory(".", kDefaults, kNow)) state.SkipWithError("prune failed");
  }
  state.counters["store_MB"] = static_cast<double>(kit::HistoryStoreSize(".")) / (1 << 20);
}

// One deleted phone record into a journal of a 48 MB store of four journals: the append and the
// look at the store that finds no prune due.
void BM_AppendToALargeStore(benchmark::State& state) {
  tavo_test::TempDir dir;
  WriteStore(48);
  kit::JournalEntry e;
  e.program = "phone";
  e.operation = "delete";
  e.before = std::string(73, 'r');
  for (auto _ : state)
    if (kit::AppendJournal("DIALER.DAT", e, kDefaults)) state.SkipWithError("append failed");
}

BENCHMARK(BM_PruneSixtyFourMegabyteStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToALargeStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
