// SPDX-License-Identifier: MIT
#pragma once
// Identifiers for exported cards and calendar entries.
#include <string>
#include <string_view>

namespace tavotool {

// A UUID URN made from `bytes` (an entry and its place): the same entry at the same place gets
// the same one in every export, so a second export updates the first one's entries in an address
// book or a calendar instead of doubling them.
std::string StableUid(std::string_view bytes);

}  // namespace tavotool
