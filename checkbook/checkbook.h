// SPDX-License-Identifier: MIT
#pragma once
// KASSARIO, the checkbook register.
#include <string>

#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace checkbook {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

// The register's own colour scheme, slots in this order.
enum Slot {
  kFrame = 1,
  kLabel,
  kKey,
  kTitle,
  kPrompt,
  kBankLabel,
  kTrademark,
  kFiller,
  kMenuLetter
};
kit::ColourScheme CheckbookScheme();

}  // namespace checkbook
