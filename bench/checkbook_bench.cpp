// SPDX-License-Identifier: MIT
// The checkbook register on a register of 100,000 records: the program's start to its first
// screen, and the passes over the whole file (recalculation from record 1, the cleared sum,
// the exit compaction) beside a plain copy of the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "checkbook/checkbook.h"
#include "checkbook/register_file.h"
#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "pc/machine.h"
#include "tests/support/register_records.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRecords = 100000;

// A fresh current directory with the colour and account files.
struct Workspace {
  Workspace() {
    tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    tavo_test::WriteFile("MONEY.FIL", "BANK.DAT\r\nBenchmark account\r\n");
  }
  static void Write(const char* name, const std::string& bytes) {
    tavo_test::WriteFile(name, bytes);
  }
  tavo_test::TempDir dir;
};

// A register file opened as the program opens it, for the passes over the file.
struct OpenRegister {
  OpenRegister() : machine(frontend, Options()), k(machine, "") {
    k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
    reg.Open("BANK.DAT");
  }
  static pc::MachineOptions Options() {
    pc::MachineOptions o;
    o.mouse_driver = false;
    return o;
  }
  host::Headless frontend;
  pc::Machine machine;
  kit::Context k;
  checkbook::RegisterFile reg{k};
};

void BM_StartToFirstScreen(benchmark::State& state) {
  Workspace w;
  Workspace::Write("BANK.DAT", tavo_test::GroceryRegister(kRecords));
  for (auto _ : state) {
    host::Headless frontend;
    pc::Machine machine(frontend, OpenRegister::Options());
    frontend.Key(pc::key::kEsc);
    benchmark::DoNotOptimize(checkbook::Run(machine, ""));
  }
}
BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ChangeRecordOneAndRecalculate(benchmark::State& state) {
  Workspace w;
  Workspace::Write("BANK.DAT", tavo_test::GroceryRegister(kRecords));
  OpenRegister o;
  float amount = 1;
  for (auto _ : state) {
    checkbook::Record r = o.reg.Read(1);
    r.amount = amount++;
    o.reg.Write(1, r);
    benchmark::DoNotOptimize(o.reg.Recalculate(1));
  }
  state.SetBytesProcessed(state.iterations() * kRecords * 60);
}
BENCHMARK(BM_ChangeRecordOneAndRecalculate)->Unit(benchmark::kMillisecond);

void BM_ClearedSum(benchmark::State& state) {
  Workspace w;
  Workspace::Write("BANK.DAT", tavo_test::GroceryRegister(kRecords));
  OpenRegister o;
  for (auto _ : state) benchmark::DoNotOptimize(o.reg.ClearedSum());
  state.SetBytesProcessed(state.iterations() * kRecords * 60);
}
BENCHMARK(BM_ClearedSum)->Unit(benchmark::kMillisecond);

void BM_CompactionAtExit(benchmark::State& state) {
  Workspace w;
  const std::string bytes = tavo_test::GroceryRegister(kRecords);
  for (auto _ : state) {
    state.PauseTiming();
    Workspace::Write("BANK.DAT", bytes + "stale");
    {
      OpenRegister o;
      state.ResumeTiming();
      o.reg.CloseAtExit();
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * 60);
}
BENCHMARK(BM_CompactionAtExit)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes read and written once, as a copy beside the register.
void BM_PlainCopy(benchmark::State& state) {
  Workspace w;
  Workspace::Write("BANK.DAT", tavo_test::GroceryRegister(kRecords));
  for (auto _ : state) {
    std::filesystem::copy_file("BANK.DAT", "COPY.DAT",
                               std::filesystem::copy_options::overwrite_existing);
  }
  state.SetBytesProcessed(state.iterations() * kRecords * 60);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
