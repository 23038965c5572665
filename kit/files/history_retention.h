// SPDX-License-Identifier: MIT
#pragma once
// Keeping the history store within the [history] limits: the oldest journal entries and files in
// the store's trash/ go when they are older than `keep` days or the two pass `size` together;
// kept/ leftovers go after `keep` days. docs/history.md says what counts and when it runs.
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "pc/history_limits.h"

namespace kit {

// What the pruned parts of the store of `data_dir` hold: every journal and the store's trash/.
std::uint64_t HistoryStoreSize(const std::filesystem::path& data_dir);

// Prunes the store of `data_dir` when it is past its limits at `now_us` (microseconds since
// 1970): an entry or a file a day or more past `keep` days (so that a store in daily use is
// rewritten once a day at most), or the counted parts above `size`. Then everything older than
// `keep` days goes, and, while they are above `size`, the oldest of the entries and trash/
// files, down to 15/16 of `size` so that a store at its limit is not rewritten at every change.
// The newest entry of a journal never goes for the size: the last change of every file can be
// taken back. The sync state, the bank ids, move records and anything else stay untouched.
std::error_code PruneHistory(const std::filesystem::path& data_dir, const pc::HistoryLimits& limits,
                             std::int64_t now_us);

}  // namespace kit
