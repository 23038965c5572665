// SPDX-License-Identifier: MIT
#pragma once
// Identifiers for exported cards and calendar entries.
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavotool {

// A UUID URN made from `bytes`: the same bytes get the same one in every export.
std::string StableUid(std::string_view bytes);

// The UIDs of an export's entries, made from each entry's bytes and how many equal entries came
// before it, never from its place: an entry keeps its UID when others are inserted, deleted or
// sorted around it, so a second export updates the first one's entries in an address book or a
// calendar instead of doubling them, and two equal entries still get two UIDs.
class EqualEntryUids {
 public:
  std::string Next(const std::string& entry_bytes);

 private:
  std::unordered_map<std::string, int> seen_;
};

}  // namespace tavotool
