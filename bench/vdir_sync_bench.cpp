// SPDX-License-Identifier: MIT
// The vdir sync at 10,000 entries: a first sync into an empty vdir and a sync with nothing to do,
// for the phone book and the notes, beside vdirsyncer's own first and no-change sync of the same
// vdir into a second local one (what a user runs right after ours).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tavotool/vdir_sync.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// Measures sync speed over one generated data set, built once in a temporary directory and shared
// by the benchmarks below. Each starts by clearing the vdir and the sync history, since they reuse
// the same paths. A first-sync run repeats that clearing, untimed, before every iteration; a
// no-change run does one untimed sync and then times repeats of it. The vdirsyncer runs keep their
// own tree beside the data and drive the external program through the shell.
constexpr int kEntries = 10'000;

struct Data {
  Data() {
    fs::create_directory(data);
    std::string phone, notes;
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(i);
      phone += phone_test::Record("Name " + n, n + " Main St", "Town " + n, "ST", n.substr(0, 5),
                                  "555-" + n);
      char date[16];
      // Entry 9999 gives "04-04-2099". The day stops at 28, so the date exists in every month.
      std::snprintf(date, sizeof date, "%02d-%02d-20%02d", i % 12 + 1, i % 28 + 1, i % 100);
      // The 2 in the header line equals the number of text lines that follow it.
      notes += "\xFE" + std::string(date) + "    2 \r\nFirst line " + n + "\r\nSecond line\r\n";
    }
    tavo_test::WriteFile(data / "DIALER.DAT", phone);
    tavo_test::WriteFile(data / "TAVOCALE.DAT", notes);
  }
  // Leaves the two .DAT files alone. Paths that do not exist are no error for remove_all, so this
  // also works before the first sync.
  void Reset(const fs::path& vdir) const {
    fs::remove_all(vdir);
    fs::remove_all(data / ".history");
  }
  tavo_test::TempDir dir;
  // Must stay declared after dir: members are initialised in declaration order, and this one reads
  // dir's path.
  fs::path data = dir.Path() / "data";
};

const Data& Shared() {
  // Built on the first call, which each benchmark makes before its timed loop, so generating the
  // records is not measured.
  static const Data d;
  return d;
}

using SyncFn = void (*)(const fs::path&, const fs::path&, bool, std::ostream&);

void FirstSync(benchmark::State& state, SyncFn sync) {
  const Data& d = Shared();
  const fs::path vdir = d.dir.Path() / "vdir";
  for (auto _ : state) {
    // Deleting the previous iteration's output must not count as sync time.
    state.PauseTiming();
    d.Reset(vdir);
    state.ResumeTiming();
    std::ostringstream out;
    sync(d.data, vdir, false, out);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void NoChangeSync(benchmark::State& state, SyncFn sync) {
  const Data& d = Shared();
  const fs::path vdir = d.dir.Path() / "vdir";
  // Without this, entries left by an earlier benchmark, perhaps of the other kind, would still be
  // in the vdir.
  d.Reset(vdir);
  std::ostringstream first;
  sync(d.data, vdir, false, first);
  for (auto _ : state) {
    std::ostringstream out;
    sync(d.data, vdir, false, out);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_PhoneFirstSync(benchmark::State& s) {
  FirstSync(s, tavotool::SyncPhoneBook);
}
void BM_PhoneNoChangeSync(benchmark::State& s) {
  NoChangeSync(s, tavotool::SyncPhoneBook);
}
void BM_NotesFirstSync(benchmark::State& s) {
  FirstSync(s, tavotool::SyncNotes);
}
void BM_NotesNoChangeSync(benchmark::State& s) {
  NoChangeSync(s, tavotool::SyncNotes);
}

// vdirsyncer between the phone book's vdir and a second local vdir: its first sync (every card
// copied) and its sync with nothing to do.
void Vdirsyncer(benchmark::State& state, bool first) {
  if (std::system("command -v vdirsyncer >/dev/null") != 0) {
    state.SkipWithError("vdirsyncer is not installed");
    return;
  }
  const Data& d = Shared();
  const fs::path root = d.dir.Path() / "vdirsyncer", vdir = d.dir.Path() / "vdir";
  d.Reset(vdir);
  fs::remove_all(root);
  fs::create_directories(root / "a");
  std::ostringstream ours;
  // Side a is filled once and kept; reset below only empties side b and the status.
  tavotool::SyncPhoneBook(d.data, root / "a" / "contacts", false, ours);
  const fs::path config = root / "config";
  tavo_test::WriteFile(config, "[general]\nstatus_path = \"" + (root / "status").string() +
                                   "/\"\n[pair p]\na = \"a\"\nb = \"b\"\ncollections = "
                                   "[\"contacts\"]\n[storage a]\ntype = \"filesystem\"\npath = \"" +
                                   (root / "a").string() +
                                   "/\"\nfileext = \".vcf\"\n[storage b]\ntype = \"filesystem\"\n"
                                   "path = \"" +
                                   (root / "b").string() + "/\"\nfileext = \".vcf\"\n");
  const std::string run = "vdirsyncer -c '" + config.string() + "'";
  // With side b and the status gone, the next sync has every card to copy. Discovery runs again
  // because its results went with the status; its input is /dev/null so a question cannot wait for
  // an answer.
  const auto reset = [&] {
    fs::remove_all(root / "b");
    fs::remove_all(root / "status");
    fs::create_directories(root / "b" / "contacts");
    if (std::system((run + " discover >/dev/null 2>&1 </dev/null").c_str()) != 0)
      state.SkipWithError("vdirsyncer discover failed");
  };
  reset();
  // Brings both sides level before the no-change timing; skipped for a first sync, whose copying
  // must happen inside the loop.
  if (!first && std::system((run + " sync >/dev/null 2>&1").c_str()) != 0)
    state.SkipWithError("vdirsyncer sync failed");
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      reset();
      state.ResumeTiming();
    }
    if (std::system((run + " sync >/dev/null 2>&1").c_str()) != 0)
      state.SkipWithError("vdirsyncer sync failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
void BM_VdirsyncerFirstSync(benchmark::State& s) {
  Vdirsyncer(s, true);
}
void BM_VdirsyncerNoChangeSync(benchmark::State& s) {
  Vdirsyncer(s, false);
}

BENCHMARK(BM_PhoneFirstSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneNoChangeSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesFirstSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesNoChangeSync)->Unit(benchmark::kMillisecond);
// The work happens in child processes, whose CPU time the library does not count by default, so a
// self-chosen iteration count could grow very large.
BENCHMARK(BM_VdirsyncerFirstSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VdirsyncerNoChangeSync)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
