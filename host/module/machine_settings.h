// SPDX-License-Identifier: MIT
#pragma once
// The [machine] keys of the settings file: which PC to be.
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// [machine] adapter = a profile name (default "vga"); [machine] mouse = on/off (default on).
// A value that names nothing throws std::invalid_argument saying which key and what it takes.
pc::MachineOptions MachineOptionsFrom(const Settings& settings);

}  // namespace host
