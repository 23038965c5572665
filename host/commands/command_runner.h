// SPDX-License-Identifier: MIT
#pragma once
// The command interpreter on the host: programs run with posix_spawn and an argument vector,
// never through a shell, and the machine waits for them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/command.h"

namespace pc {
class Machine;
}

namespace host {

// The terminal front-end leaves the screen to the program for the run and takes it back after.
struct TerminalHooks {
  std::function<void()> suspend;
  std::function<void()> resume;
};

class SpawnRunner : public pc::CommandRunner {
 public:
  explicit SpawnRunner(TerminalHooks hooks = {}, std::filesystem::path beside = ProgramDirectory())
      : hooks_(std::move(hooks)), beside_(std::move(beside)) {}

  // "TAVOTREE", in any case, is the stand-in beside the running program; any other name is
  // looked up on PATH (or taken as a path when it holds a "/"). Ctrl-C during the run reaches
  // only the program, as system(3) arranges it.
  pc::CommandResult Run(const std::string& program, const std::vector<std::string>& args) override;

  // The directory of the running executable (/proc/self/exe).
  static std::filesystem::path ProgramDirectory();

 private:
  std::string Resolve(const std::string& program) const;

  TerminalHooks hooks_;
  std::filesystem::path beside_;
};

void AttachCommands(pc::Machine& machine, TerminalHooks hooks = {});

}  // namespace host
