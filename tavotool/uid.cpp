// SPDX-License-Identifier: MIT
#include "tavotool/uid.h"

#include <cstdint>
#include <cstdio>

namespace tavotool {

std::string StableUid(std::string_view bytes) {
  const auto fnv = [&](std::uint64_t h) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
    return h;
  };
  // Version 8 (made by its own rule) and the RFC 4122 variant.
  const std::uint64_t hi = (fnv(0xCBF29CE484222325ULL) & ~0xF000ULL) | 0x8000ULL;
  const std::uint64_t lo = (fnv(0x84222325CBF29CE4ULL) & ~(3ULL << 62)) | (2ULL << 62);
  char text[48];
  std::snprintf(text, sizeof text, "urn:uuid:%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(hi >> 32),
                static_cast<unsigned long long>((hi >> 16) & 0xFFFF),
                static_cast<unsigned long long>(hi & 0xFFFF),
                static_cast<unsigned long long>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return text;
}

}  // namespace tavotool
