// SPDX-License-Identifier: MIT
#pragma once
// One program of the system on the real terminal: its run function through the module host.
#include <string>

#include "host/module/module_host.h"
#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace host {

using KitProgram = kit::RunResult (*)(pc::Machine&, std::string command_line);

inline int RunKitModule(int argc, char** argv, KitProgram run) {
  return RunModule(argc, argv, [run](pc::Machine& machine, std::string command_line) {
    const kit::RunResult result = run(machine, std::move(command_line));
    return ModuleOutcome{result.exit_code, result.report};
  });
}

}  // namespace host
