// SPDX-License-Identifier: MIT
// One program run on the headless machine in the current directory, as a process of its own, so
// that a test can kill it at a chosen system call: tavo_run_headless PROGRAM KEY...
// PROGRAM is phone, pageedit, checkbook or calendar; a KEY is one character or a name (Esc,
// Enter, Up, Down, Del, AltC). Prints the exit status and the report; no terminal is involved,
// so the only writes, syncs and renames are the program's own file work.
#include <cstdio>
#include <map>
#include <string>

#include "calendar/calendar.h"
#include "checkbook/checkbook.h"
#include "host/headless/headless.h"
#include "pageedit/program.h"
#include "phone/program.h"

int main(int argc, char** argv) {
  using Run = kit::RunResult (*)(pc::Machine&, std::string);
  const std::map<std::string, Run> programs{{"phone", phone::Run},
                                            {"pageedit", pageedit::Run},
                                            {"checkbook", checkbook::Run},
                                            {"calendar", calendar::Run}};
  const std::map<std::string, pc::KeyCode> names{{"Esc", pc::key::kEsc}, {"Enter", pc::key::kEnter},
                                                 {"Up", pc::key::kUp},   {"Down", pc::key::kDown},
                                                 {"Del", pc::key::kDel}, {"AltC", pc::key::kAltC}};
  const auto program = argc > 1 ? programs.find(argv[1]) : programs.end();
  if (program == programs.end()) {
    std::fprintf(stderr, "usage: tavo_run_headless phone|pageedit|checkbook|calendar KEY...\n");
    return 2;
  }
  host::Headless user;
  for (int i = 2; i < argc; ++i) {
    const std::string key = argv[i];
    const auto named = names.find(key);
    if (named != names.end())
      user.Key(named->second);
    else if (key.size() == 1)
      user.Key({static_cast<std::uint8_t>(key[0]), 0});
    else
      return 2;
    user.Wait(std::chrono::milliseconds(200));
  }
  pc::Machine machine(user);
  try {
    const kit::RunResult r = program->second(machine, TAVO_LAUNCH_TOKEN);
    std::printf("%d %s\n", r.exit_code, r.report.c_str());
    return r.exit_code;
  } catch (const host::ScriptExhausted&) {
    std::printf("the script ran out\n");
    return 3;
  }
}
