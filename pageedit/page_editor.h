#pragma once
// TAVOEDIT, the menu page editor.
#include <string>

#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace pageedit {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

}  // namespace pageedit
