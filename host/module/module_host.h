// SPDX-License-Identifier: MIT
#pragma once
// The frame around one program on a real terminal: settings, terminal, machine, devices.
#include <functional>
#include <string>

#include "pc/machine.h"

namespace host {

struct ModuleOutcome {
  int exit_code;
  std::string report;  // shown on stderr once the terminal is back
};

using ModuleProgram = std::function<ModuleOutcome(pc::Machine&, std::string command_line)>;

// Loads the settings, takes over the terminal, builds the machine with its devices and runs the
// program with argv[1..] joined by single blanks as its command line. Returns the program's exit
// code; 2 when the settings are wrong or there is no terminal, 1 when the program failed with an
// exception (its message is the report).
int RunModule(int argc, char** argv, const ModuleProgram& program);

// argv[1..] joined by single blanks.
std::string JoinCommandLine(int argc, char** argv);

}  // namespace host
