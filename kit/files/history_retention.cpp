// SPDX-License-Identifier: MIT
// Pruning the history store to its limits (see history_retention.h and docs/history.md).
#include "kit/files/history_retention.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/history_store.h"
#include "kit/files/journal.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDayUs = 86'400'000'000;
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::size_t kStampLength = 16;  // YYYYMMDDTHHMMSSZ

// The time a kept or trashed file's STAMP gives (history_store.h), in microseconds since 1970;
// none for a name that has no stamp, which was not put there by the store.
std::optional<std::int64_t> StampTime(std::string_view name) {
  if (name.size() < kStampLength || name[8] != 'T' || name[15] != 'Z') return std::nullopt;
  int digits[14];
  for (std::size_t i = 0, d = 0; i < 15; ++i) {
    if (i == 8) continue;
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    digits[d++] = name[i] - '0';
  }
  const auto number = [&](int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) n = n * 10 + digits[i];
    return n;
  };
  std::tm t{};
  t.tm_year = number(0, 4) - 1900;
  t.tm_mon = number(4, 2) - 1;
  t.tm_mday = number(6, 2);
  t.tm_hour = number(8, 2);
  t.tm_min = number(10, 2);
  t.tm_sec = number(12, 2);
  return static_cast<std::int64_t>(::timegm(&t)) * 1'000'000;
}

struct StoredJournal {
  fs::path path;
  std::uint64_t size = 0;
  std::optional<std::int64_t> oldest_us;  // of its first entry
};

struct StoredFile {
  fs::path path;
  std::uint64_t size = 0;
  std::int64_t time_us = 0;
  bool counted = false;  // trash/ counts for the size, kept/ only ages
  bool dropped = false;
};

struct Inventory {
  std::vector<StoredJournal> journals;
  std::vector<StoredFile> files;
  std::uint64_t counted = 0;
};

void AddFiles(const fs::path& folder, bool counted, Inventory& inv) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<std::int64_t> time = StampTime(it->path().filename().string());
    std::error_code size_ec;
    const std::uint64_t size = it->is_regular_file(size_ec) ? it->file_size(size_ec) : 0;
    if (!time || size_ec || !it->is_regular_file(size_ec)) continue;
    inv.files.push_back({it->path(), size, *time, counted});
    if (counted) inv.counted += size;
  }
}

// Looked at after every append: the entries' types come from the directory listing, and only a
// journal's size and its first entry's header are read.
Inventory Take(const fs::path& store) {
  Inventory inv;
  std::error_code ec;
  for (fs::directory_iterator it(store, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind_ec;
    if (name.starts_with('.') || it->is_symlink(kind_ec) || kind_ec) continue;
    if (name == "trash" && it->is_directory(kind_ec)) {
      AddFiles(it->path(), true, inv);
    } else if (name == "kept" && it->is_directory(kind_ec)) {
      std::error_code sub_ec;
      for (fs::directory_iterator sub(it->path(), sub_ec), stop; !sub_ec && sub != stop;
           sub.increment(sub_ec))
        if (sub->is_directory(kind_ec) && !sub->is_symlink(kind_ec))
          AddFiles(sub->path(), false, inv);
    } else if (name.ends_with(kJournalSuffix) && it->is_regular_file(kind_ec)) {
      StoredJournal j{it->path(), it->file_size(kind_ec), std::nullopt};
      if (kind_ec) continue;
      (void)ScanJournalOldestFirst(j.path, [&](std::uint64_t, std::int64_t time_us, std::uint64_t) {
        j.oldest_us = time_us;
        return false;
      });
      inv.counted += j.size;
      inv.journals.push_back(std::move(j));
    }
  }
  return inv;
}

// The entries of one journal a prune may drop, oldest first.
struct Candidates {
  struct Entry {
    std::uint64_t id, length;
    std::int64_t time_us;
  };
  std::vector<Entry> entries;
  bool complete = false;        // they run to the journal's end: the last one is its newest
  std::size_t dropped = 0;      // entries[0, dropped) go
  std::uint64_t Next() const {  // the id of the first entry kept
    if (dropped < entries.size()) return entries[dropped].id;
    return entries.empty() ? 0 : entries.back().id + entries.back().length;
  }
  bool MayDropForSize() const {
    return dropped < entries.size() && !(complete && dropped + 1 == entries.size());
  }
};

// The journal's entries older than `age_cut` (the leading run of them) and after them at least
// `more` bytes of entries, for the size.
Candidates Collect(const fs::path& journal, std::int64_t age_cut, std::uint64_t more,
                   std::error_code& ec) {
  Candidates c;
  c.complete = true;
  bool aging = true;
  std::uint64_t taken = 0;
  ec = ScanJournalOldestFirst(journal, [&](std::uint64_t id, std::int64_t time, std::uint64_t n) {
    aging = aging && time < age_cut;
    if (!aging && taken >= more) {
      c.complete = false;
      return false;
    }
    c.entries.push_back({id, n, time});
    if (aging)
      ++c.dropped;
    else
      taken += n;
    return true;
  });
  return c;
}

}  // namespace

std::uint64_t HistoryStoreSize(const fs::path& data_dir) {
  return Take(HistoryFolder(data_dir)).counted;
}

std::error_code PruneHistory(const fs::path& data_dir, const pc::HistoryLimits& limits,
                             std::int64_t now_us) {
  if (!limits.Recording()) return {};
  Inventory inv = Take(HistoryFolder(data_dir));
  const std::int64_t age_cut = now_us - limits.keep_days * kDayUs;
  const auto overdue = [&](std::int64_t time) { return time < age_cut - kDayUs; };
  bool due = inv.counted > limits.size_bytes;
  for (const StoredJournal& j : inv.journals) due = due || (j.oldest_us && overdue(*j.oldest_us));
  for (const StoredFile& f : inv.files) due = due || overdue(f.time_us);
  if (!due) return {};

  std::error_code first;
  const auto note = [&](std::error_code ec) {
    if (ec && !first) first = ec;
  };
  std::uint64_t total = inv.counted;
  for (StoredFile& f : inv.files) {
    if (f.time_us >= age_cut) continue;
    f.dropped = true;
    if (f.counted) total -= f.size;
  }
  const std::uint64_t target = limits.size_bytes - limits.size_bytes / 16;
  const std::uint64_t excess = total > limits.size_bytes ? total - target : 0;
  std::vector<Candidates> journals;
  for (const StoredJournal& j : inv.journals) {
    std::error_code ec;
    journals.push_back(Collect(j.path, age_cut, excess, ec));
    note(ec);
    for (std::size_t i = 0; i < journals.back().dropped; ++i)
      total -= journals.back().entries[i].length;
  }

  // Above the size: the oldest of all that may go, one at a time, down to the target.
  const bool over = total > limits.size_bytes;
  while (over && total > target) {
    Candidates* from = nullptr;
    for (Candidates& c : journals)
      if (c.MayDropForSize() &&
          (!from || c.entries[c.dropped].time_us < from->entries[from->dropped].time_us))
        from = &c;
    StoredFile* file = nullptr;
    for (StoredFile& f : inv.files)
      if (f.counted && !f.dropped && (!file || f.time_us < file->time_us)) file = &f;
    if (file && (!from || file->time_us <= from->entries[from->dropped].time_us)) {
      file->dropped = true;
      total -= file->size;
    } else if (from) {
      total -= from->entries[from->dropped++].length;
    } else {
      break;  // only the newest entries are left: they stay
    }
  }

  for (std::size_t i = 0; i < journals.size(); ++i)
    if (journals[i].dropped > 0)
      note(DropJournalEntriesBefore(inv.journals[i].path, journals[i].Next()));
  for (const StoredFile& f : inv.files) {
    if (!f.dropped) continue;
    if (::unlink(f.path.c_str()) != 0 && errno != ENOENT) note({errno, std::generic_category()});
    if (!f.counted) (void)::rmdir(f.path.parent_path().c_str());  // kept/FILE/ once empty
  }
  return first;
}

}  // namespace kit
