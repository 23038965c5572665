// SPDX-License-Identifier: MIT
#include "tavotool/uid.h"

#include <cstdint>

namespace tavotool {

std::string StableUid(std::string_view bytes) {
  const auto fnv = [&](std::uint64_t h) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
    return h;
  };
  // Version 8 (made by its own rule) and the RFC 4122 variant.
  const std::uint64_t hi = (fnv(0xCBF29CE484222325ULL) & ~0xF000ULL) | 0x8000ULL;
  const std::uint64_t lo = (fnv(0x84222325CBF29CE4ULL) & ~(3ULL << 62)) | (2ULL << 62);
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

std::string EqualEntryUids::Next(const std::string& entry_bytes) {
  const int before = seen_[entry_bytes]++;
  return StableUid(before == 0 ? entry_bytes : entry_bytes + "\n#" + std::to_string(before + 1));
}

}  // namespace tavotool
