// SPDX-License-Identifier: MIT
#pragma once
// [history] keep and size: how long and how large the data files' history may grow.
#include "host/settings/settings.h"
#include "pc/history_limits.h"

namespace host {

// keep = whole days (0 turns the history off), size = whole MB for the store; each the default
// when missing or empty. Anything else throws std::invalid_argument naming the key and what it
// takes.
pc::HistoryLimits HistoryLimitsFrom(const Settings& settings);

}  // namespace host
