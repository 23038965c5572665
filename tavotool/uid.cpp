// SPDX-License-Identifier: MIT
#include "tavotool/uid.h"

namespace tavotool {
namespace {

using Sums = EqualEntryUids::Sums;

// Two FNV-1a sums of the bytes, from two offset bases, in one pass.
Sums SumsOf(std::string_view bytes) {
  std::uint64_t hi = 0xCBF29CE484222325ULL, lo = 0x84222325CBF29CE4ULL;
  for (unsigned char c : bytes) {
    hi = (hi ^ c) * 0x100000001B3ULL;
    lo = (lo ^ c) * 0x100000001B3ULL;
  }
  return {hi, lo};
}

std::string UidOf(Sums sums) {
  // Version 8 (made by its own rule) and the RFC 4122 variant.
  const std::uint64_t hi = (sums.hi & ~0xF000ULL) | 0x8000ULL;
  const std::uint64_t lo = (sums.lo & ~(3ULL << 62)) | (2ULL << 62);
  // "urn:uuid:" and 8-4-4-4-12 hex digits, written by hand: an export makes one per entry.
  std::string text = "urn:uuid:xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  constexpr char kHex[] = "0123456789abcdef";
  std::size_t at = text.size();
  for (const std::uint64_t half : {lo, hi})
    for (int digit = 0; digit < 16; ++digit) {
      if (text[--at] == '-') --at;
      text[at] = kHex[(half >> (4 * digit)) & 0xF];
    }
  return text;
}

}  // namespace

std::string StableUid(std::string_view bytes) {
  return UidOf(SumsOf(bytes));
}

EqualEntryUids::Slot& EqualEntryUids::SlotOf(const Sums& sums) {
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    std::vector<Slot> old(slots_.empty() ? 1024 : 2 * slots_.size(), Slot{});
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.count > 0) SlotOf(slot.sums) = slot;
  }
  // FNV sums are well mixed: their low bits pick the slot.
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = sums.hi & mask;
  while (slots_[at].count > 0 && !(slots_[at].sums == sums)) at = (at + 1) & mask;
  return slots_[at];
}

std::string EqualEntryUids::Next(const std::string& entry_bytes) {
  const Sums sums = SumsOf(entry_bytes);
  Slot& slot = SlotOf(sums);
  if (slot.count == 0) {
    slot.sums = sums;
    ++used_;
  }
  const int before = slot.count++;
  return before == 0 ? UidOf(sums) : StableUid(entry_bytes + "\n#" + std::to_string(before + 1));
}

}  // namespace tavotool
