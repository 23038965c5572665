// SPDX-License-Identifier: MIT
#pragma once
// The command interpreter: runs another program and waits for it. host/ provides it.
#include <string>
#include <vector>

namespace pc {

struct CommandResult {
  bool started = false;  // false: the program could not be found or started
  int exit_code = 0;     // the program's exit status; 128 + n when signal n ended it
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs `program` with `args` (never through a shell) and waits for it to end.
  virtual CommandResult Run(const std::string& program, const std::vector<std::string>& args) = 0;
};

}  // namespace pc
