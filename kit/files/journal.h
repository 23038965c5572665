// SPDX-License-Identifier: MIT
#pragma once
// The history journal of one data file: an append-only file of self-delimiting entries in the
// history store (.history/NAME.journal), each ended by its length and a checksum, so that a torn
// last entry (a kill during the append) is recognised and ignored. docs/history.md gives the
// format byte by byte.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pc/history_limits.h"

namespace kit {

// Other values are kept for kinds to come; a reader shows them as they are.
enum class JournalKind : std::uint8_t {
  kChange = 1,  // `before` at `place` became `after`
  // Only ever the first entry, written by a prune: the entries before it went, and `place` is
  // what its offset adds to every later entry's id, so that ids stay what they were.
  kPruned = 2,
};

struct JournalEntry {
  std::int64_t time_us = 0;  // microseconds since 1970-01-01 UTC
  JournalKind kind = JournalKind::kChange;
  std::string program;      // "phone", "check", "calendar", "edit", "tavotool"
  std::string operation;    // "delete", "change", "insert", "replace", "sort"...
  std::uint64_t place = 0;  // the byte offset in the data file where the change begins
  std::string before;       // the bytes there before the change
  std::string after;        // and after it
};

// The journal of the data file at `data_file` (its symlinks followed): beside the store's other
// parts, named as the file is on disk.
std::filesystem::path JournalPath(const std::filesystem::path& data_file);

// Appends `entry` (its time set now when zero) to the journal of `data_file`, making the store
// and the journal when missing. One write, no fsync: the entry is in the file before the change
// that follows it, and whatever a kill leaves is a whole entry or a torn one that readers skip.
// A torn tail from an earlier kill is cut off first, so entries never follow garbage. Then the
// store is kept within `limits` (kit/files/history_retention.h); with keep = 0 nothing at all is
// written.
std::error_code AppendJournal(const std::filesystem::path& data_file, JournalEntry entry,
                              const pc::HistoryLimits& limits);

// Opens `journal` with `flags` and takes its lock (flock), which every append and every prune
// holds: when a prune renamed a new journal in while this one waited, the new one is opened and
// locked instead. The descriptor, or -1 with errno set; closing it lets the lock go.
int OpenLockedJournal(const std::filesystem::path& journal, int flags);

// Drops the entries of `journal` before the one whose id is `id` (every entry when `id` is past
// the last), under its lock: a new journal, a prune mark and the entries from `id` on, replaces
// the old one whole (kit/files/replace.h), so a crash leaves the one or the other. Ids stay.
// Nothing happens when they are gone already.
std::error_code DropJournalEntriesBefore(const std::filesystem::path& journal, std::uint64_t id);

// The entries of the journal file `journal` from the oldest, as their id, time and length, read
// from their headers alone, until `visit` returns false; what follows an entry that is not
// whole is not visited. For a prune, which decides on them without their bytes.
std::error_code ScanJournalOldestFirst(
    const std::filesystem::path& journal,
    const std::function<bool(std::uint64_t id, std::int64_t time_us, std::uint64_t length)>& visit);

// The bytes of one entry as written, and one read back from `bytes` ending at `end` (the offset
// just past its checksum); nullopt-like false when what ends there is no whole entry.
std::string EncodeEntry(const JournalEntry& entry);
bool DecodeEntryEndingAt(std::string_view bytes, std::size_t end, JournalEntry& entry,
                         std::size_t& begin);

// The size of the leading run of whole entries in `journal` (its bytes): where a torn tail
// begins, or the size itself.
std::size_t WholeEntriesSize(std::string_view journal);

// The whole entries of the journal file `journal`, newest first, handed to `visit` with their id
// (their offset in the file, and after a prune the offset they had before it) until `visit`
// returns false. A prune mark is no entry. Only as much of the file is read as the entries
// visited take.
std::error_code ReadJournalNewestFirst(
    const std::filesystem::path& journal,
    const std::function<bool(const JournalEntry&, std::uint64_t offset)>& visit);

}  // namespace kit
