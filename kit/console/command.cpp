// SPDX-License-Identifier: MIT
#include "kit/console/command.h"

#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "pc/machine.h"

namespace kit {

// Runs a program through the machine's command runner and turns both ways of not starting into -1:
// a missing runner goes to k.Fail, a refused start prints its message at the cursor.
int RunCommand(Context& k, const std::string& program, const std::vector<std::string>& args) {
  pc::CommandRunner* runner = k.Machine().Commands();
  if (!runner) {
    k.Fail(ServiceError(err::kFileNotFound, "File not found: command interpreter"));
    return -1;
  }
  const pc::CommandResult result = runner->Run(program, args);
  if (!result.started) {
    PutLine(k, "Bad command or file name");
    return -1;
  }
  return result.exit_code;
}

}  // namespace kit
