// SPDX-License-Identifier: MIT
#pragma once
// Identifiers for exported cards and calendar entries.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // The two sums a UID is made of. Entries are counted as equal by them, so only they are kept,
  // not the entries: bytes whose sums are equal would have had the same UID anyway.
  struct Sums {
    std::uint64_t hi, lo;
    bool operator==(const Sums&) const = default;
  };

 private:
  // How many entries of each sums came so far, in a table kept at most three quarters full
  // (a slot with count 0 is free): one probe of memory for most entries, as an export asks once
  // for every entry.
  struct Slot {
    Sums sums;
    int count;
  };
  Slot& SlotOf(const Sums& sums);
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace tavotool
