// SPDX-License-Identifier: MIT
#pragma once
// What a vdir sync remembers between runs, kept in the history store's sync/ folder: for each
// entry its UID, its file in the vdir, the file's hash and the entry's bytes at the last sync;
// and how today's entries are matched to those.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

struct SyncedEntry {
  std::string uid;
  std::string file;      // its name in the vdir
  std::uint64_t hash{};  // of the file's bytes
  std::string bytes;     // the entry as the data file held it
};

// The state of the sync of `data_name` in `data` with the vdir `vdir`: one file per pair, so
// one data file can be synced with several vdirs.
std::filesystem::path SyncStatePath(const std::filesystem::path& data, std::string_view data_name,
                                    const std::filesystem::path& vdir);
// None before the first sync; throws std::runtime_error on a state that cannot be read.
std::vector<SyncedEntry> LoadSyncState(const std::filesystem::path& path);
// Replaced whole, its folders made with mode 0700.
void SaveSyncState(const std::filesystem::path& path, const std::vector<SyncedEntry>& entries);

std::uint64_t ContentHash(std::string_view bytes);

// For each of `now`, the index into `before` of the entry it continues, or npos for a new one.
// Equal bytes pair first, each earlier entry once, in order (so a sort and a move keep every
// UID); the rest pair as a record-by-record diff pairs them: the unpaired entries that follow the
// same paired entry on both sides: those whose first `key_length` bytes (the name, the date)
// are equal, then the others in order (an entry changed in place, however the others moved
// around it).
std::vector<std::size_t> MatchEntries(const std::vector<std::string_view>& before,
                                      const std::vector<std::string_view>& now,
                                      std::size_t key_length);

}  // namespace tavotool
