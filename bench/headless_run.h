// SPDX-License-Identifier: MIT
#pragma once
// Timed whole runs of a program on the headless machine without a mouse: each iteration prepares
// its files and types its script untimed, then times the run from the start to the Esc that the
// script ends with.
#include <benchmark/benchmark.h>

#include <string>

#include "host/headless/headless.h"
#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace tavo_bench {

using Program = kit::RunResult (*)(pc::Machine&, std::string command_line);

template <typename Prepare, typename Script>
void TimedRuns(benchmark::State& state, Program run, Prepare prepare, Script script) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    host::Headless frontend;
    pc::MachineOptions options;
    options.mouse_driver = false;
    pc::Machine machine(frontend, options);
    script(frontend);
    frontend.Key(pc::key::kEsc);
    state.ResumeTiming();
    benchmark::DoNotOptimize(run(machine, TAVO_LAUNCH_TOKEN));
  }
}

}  // namespace tavo_bench
