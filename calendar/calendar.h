// SPDX-License-Identifier: MIT
#pragma once
// TAVOCALE, the calendar note pad.
#include <string>

#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace calendar {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

}  // namespace calendar
