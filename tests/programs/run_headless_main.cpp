// SPDX-License-Identifier: MIT
// One program run on the headless machine in the current directory, as a process of its own, so
// that a test can kill it at a chosen system call: tavo_run_headless PROGRAM KEY...
// PROGRAM is phone, pageedit, checkbook or calendar; a KEY is one character or a name
// (program_steps.h). Prints the exit status and the report; no terminal is involved,
// so the only writes, syncs and renames are the program's own file work.
#include <cstdio>
#include <string>

#include "host/headless/headless.h"
#include "tests/programs/program_steps.h"

int main(int argc, char** argv) {
  const auto program = argc > 1 ? tavo_test::ProgramNamed(argv[1]) : std::nullopt;
  if (!program) {
    std::fprintf(stderr, "usage: tavo_run_headless phone|pageedit|checkbook|calendar KEY...\n");
    return 2;
  }
  host::Headless user;
  for (int i = 2; i < argc; ++i) {
    const auto key = tavo_test::KeyNamed(argv[i]);
    if (!key) return 2;
    user.Key(*key);
    user.Wait(std::chrono::milliseconds(200));
  }
  pc::Machine machine(user);
  try {
    const kit::RunResult r = (*program)(machine, TAVO_LAUNCH_TOKEN);
    std::printf("%d %s\n", r.exit_code, r.report.c_str());
    return r.exit_code;
  } catch (const host::ScriptExhausted&) {
    std::printf("the script ran out\n");
    return 3;
  }
}
