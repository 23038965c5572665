// SPDX-License-Identifier: MIT
#pragma once
// A headless machine with a kit context, for tests of the kit and the programs.
#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "pc/machine.h"

namespace tavo_test {

struct TestMachine {
  explicit TestMachine(pc::MachineOptions options = {}, std::string command_line = {})
      : machine(frontend, std::move(options)), k(machine, std::move(command_line)) {}
  host::Headless frontend;
  pc::Machine machine;
  kit::Context k;
};

inline pc::MachineOptions WithProfile(std::string_view name, bool mouse = true) {
  pc::MachineOptions o;
  o.profile = *pc::FindProfile(name);
  o.mouse_driver = mouse;
  return o;
}

}  // namespace tavo_test
