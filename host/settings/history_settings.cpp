// SPDX-License-Identifier: MIT
// Reading the [history] section (see history_settings.h).
#include "host/settings/history_settings.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace host {
namespace {

// Bounds that keep a time or a size in microseconds and bytes far from overflowing.
constexpr long kMaxKeepDays = 36500;
// 2^20 MB is 2^40 bytes, which still fits the 64-bit byte count after the shift in
// HistoryLimitsFrom.
constexpr long kMaxSizeMegabytes = 1l << 20;

// Returns the fallback for a missing or empty value, without checking it against the range. The
// whole text must be a number: "30d" parses as 30 but stops before the end, so it is refused like
// an out-of-range value.
long WholeNumber(const Settings& settings, const char* key, long fallback, long low, long high,
                 const std::string& takes) {
  const std::string value = settings.Get("history", key);
  if (value.empty()) return fallback;
  long n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high)
    throw std::invalid_argument("[history] " + std::string(key) + " = " + value + ": takes " +
                                takes);
  return n;
}

}  // namespace

pc::HistoryLimits HistoryLimitsFrom(const Settings& settings) {
  pc::HistoryLimits limits;
  limits.keep_days = static_cast<int>(
      WholeNumber(settings, "keep", pc::HistoryLimits::kDefaultKeepDays, 0, kMaxKeepDays,
                  "a whole number of days from 0 (no history) to " + std::to_string(kMaxKeepDays)));
  // The setting is in MB and the limit in bytes: 64 becomes 64 << 20 = 67108864. The default goes
  // down to MB and back, which drops any part of a megabyte.
  limits.size_bytes =
      static_cast<std::uint64_t>(WholeNumber(
          settings, "size", static_cast<long>(pc::HistoryLimits::kDefaultSizeBytes >> 20), 1,
          kMaxSizeMegabytes, "a whole number of MB from 1 to " + std::to_string(kMaxSizeMegabytes)))
      << 20;
  return limits;
}

}  // namespace host
