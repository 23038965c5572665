// SPDX-License-Identifier: MIT
#pragma once
// How much history of the data files the host keeps (its [history] settings). The host hands it
// to the machine as it hands over the drive map, and the kit's journals keep within it.
#include <cstdint>

namespace pc {

struct HistoryLimits {
  static constexpr int kDefaultKeepDays = 365;
  static constexpr std::uint64_t kDefaultSizeBytes = 64ull << 20;

  int keep_days = kDefaultKeepDays;  // entries older than this go; 0: no history is recorded
  std::uint64_t size_bytes = kDefaultSizeBytes;  // the whole store's pruned parts
  bool Recording() const { return keep_days > 0; }
};

}  // namespace pc
