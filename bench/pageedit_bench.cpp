// SPDX-License-Identifier: MIT
// The page editor on the headless machine: start to the option menu, and the directory list over
// a large tree file; the tree program's walk over a generated drive.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/headless_run.h"
#include "host/headless/headless.h"
#include "pageedit/program.h"
#include "pc/machine.h"
#include "tavotree/tree_walk.h"
#include "tests/support/temp_dir.h"

namespace {

// A fresh current directory with the shell's files.
struct Workspace {
  Workspace() {
    tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    tavo_test::WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  }
  tavo_test::TempDir dir;
};

constexpr std::chrono::milliseconds kSettle{100};

std::string Page() {
  std::string page = "\"Office\"\r\n";
  for (int i = 1; i <= 20; ++i)
    page += "\"App " + std::to_string(i) + "\",\"C:\",\"APPS\",\"APP\",\"B\",0,\"*NONE*\"\r\n";
  return page;
}

template <typename Script>
void RunScenario(benchmark::State& state, Script script) {
  Workspace w;
  const std::string page = Page();
  std::string tree = "C:\\\r\n";
  for (int i = 1; i < 100000; ++i)
    tree += "C:\\D" + std::to_string(i % 1000) + "\\S" + std::to_string(i) + "\r\n";
  tavo_test::WriteFile("CDIRTREE.001", tree);
  tavo_bench::TimedRuns(
      state, pageedit::Run, [&] { tavo_test::WriteFile("MENU1.DAT", page); }, script);
}

void BM_StartToOptionMenu(benchmark::State& state) {
  RunScenario(state, [](host::Headless&) {});
}

// F2 in the directory field of entry 1 over a 100,000-line CDIRTREE.001, 20 steps down, Esc.
void BM_DirectoryListOf100000(benchmark::State& state) {
  RunScenario(state, [](host::Headless& f) {
    for (pc::KeyCode k :
         {pc::key::kEnter, pc::key::kEnter, pc::key::kTab, pc::key::kTab, pc::key::F(2)})
      f.Key(k).Wait(kSettle);
    for (int i = 0; i < 20; ++i) f.Key(pc::key::kDown).Wait(kSettle);
    f.Key(pc::key::kEsc).Wait(kSettle).Key(pc::key::kEsc).Wait(kSettle);
  });
}

// 10 x 10 x 10 directories below the root.
void BM_TreeWalkOf1110Directories(benchmark::State& state) {
  Workspace w;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 10; ++c)
        std::filesystem::create_directories(w.dir.Path() / "tree" / ("A" + std::to_string(a)) /
                                            ("B" + std::to_string(b)) / ("C" + std::to_string(c)));
  for (auto _ : state)
    benchmark::DoNotOptimize(tavotree::DirectoryLines('D', w.dir.Path() / "tree"));
}

BENCHMARK(BM_StartToOptionMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryListOf100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeWalkOf1110Directories)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
