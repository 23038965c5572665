// SPDX-License-Identifier: MIT
#pragma once
// KASSARIO, the checkbook register.
#include <string>

#include "checkbook/colours.h"
#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace checkbook {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

// The register's own colour scheme, slots as colours.h names them.
kit::ColourScheme CheckbookScheme();

}  // namespace checkbook
