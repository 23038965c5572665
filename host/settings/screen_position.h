// SPDX-License-Identifier: MIT
#pragma once
// [machine] position: where the PC's screen sits in a terminal larger than it.
#include "host/settings/settings.h"

namespace host {

enum class ScreenPosition { kTopLeft, kCentre };

// "top-left" or "centre" (also "center"), in any case; centre when the key is missing or empty.
// Anything else throws std::invalid_argument naming the key and what it takes.
ScreenPosition ScreenPositionFrom(const Settings& settings);

}  // namespace host
