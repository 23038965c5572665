// SPDX-License-Identifier: MIT
#pragma once
// Another program, run through the machine's command interpreter.
#include <string>
#include <vector>

namespace kit {

class Context;

// Runs `program` with its arguments and waits for it; the arguments go to it as they are, never
// through a shell. "TAVOTREE" is the stand-in directory-tree program built from tavotree/ and
// looked for beside this one, never in the data directory. Returns the program's exit code; when
// it cannot be started, "Bad command or file name" shows at the cursor, as the command
// interpreter said it, and the result is -1.
int RunCommand(Context& k, const std::string& program, const std::vector<std::string>& args);

}  // namespace kit
