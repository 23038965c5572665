// SPDX-License-Identifier: MIT
// The sync's decisions: what changed on each side since the last sync, and what each side gets.
#include "tavotool/vdir_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kit/console/data_lock.h"
#include "kit/files/positioned_io.h"
#include "tavotool/data_files.h"
#include "tavotool/import_report.h"
#include "tavotool/replace.h"
#include "tavotool/uid.h"
#include "tavotool/vdir_state.h"

namespace tavotool {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// A UID nobody else has: two entries with equal bytes must not share one.
std::string RandomUid() {
  static std::mt19937_64 random{std::random_device{}()};
  const std::uint64_t a = random(), b = random();
  return StableUid(std::string(reinterpret_cast<const char*>(&a), sizeof a) +
                   std::string(reinterpret_cast<const char*>(&b), sizeof b));
}

std::string FileNameOf(const std::string& uid, std::string_view extension) {
  std::string name = uid.rfind("urn:uuid:", 0) == 0 ? uid.substr(9) : uid;
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  return name + std::string(extension);
}

// The vdir's entry files: regular files with the kind's extension, hidden ones passed over (the
// sync tools keep their own state there).
std::map<std::string, std::string> ReadVdir(const fs::path& dir, std::string_view extension) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.front() == '.' || e.path().extension() != extension ||
        !e.is_regular_file())
      continue;
    files.emplace(name, ReadWholeFile(e.path()));
  }
  return files;
}

std::runtime_error FileError(const fs::path& p) {
  return std::runtime_error(p.string() + ": " + std::strerror(errno));
}

// The files written whole, each through a hidden temporary renamed over it, as a replace does,
// but with one syncfs for all of them rather than an fsync each: a first sync writes thousands.
// Every temporary is complete and on disk before the first rename; on a failure the temporaries
// go and no file has changed.
void WriteFiles(const fs::path& dir,
                const std::vector<std::pair<std::string, std::string>>& files) {
  if (files.empty()) return;
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) throw FileError(dir);
  std::vector<std::string> temps;
  const auto fail = [&](const fs::path& p) {
    const std::runtime_error e = FileError(p);
    for (const std::string& t : temps) ::unlinkat(dfd, t.c_str(), 0);
    ::close(dfd);
    return e;
  };
  for (const auto& [name, text] : files) {
    temps.push_back("." + name + ".tavotool");
    struct stat old {};
    const mode_t mode = ::fstatat(dfd, name.c_str(), &old, 0) == 0 ? old.st_mode & 07777 : 0644;
    const int fd =
        ::openat(dfd, temps.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw fail(dir / temps.back());
    if (const std::error_code ec = kit::WriteAll(fd, text)) {
      ::close(fd);
      errno = ec.value();
      throw fail(dir / temps.back());
    }
    if (::close(fd) != 0) throw fail(dir / temps.back());
  }
  if (::syncfs(dfd) != 0) throw fail(dir);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (::renameat(dfd, temps[i].c_str(), dfd, files[i].first.c_str()) != 0)
      throw fail(dir / files[i].first);
  ::fsync(dfd);
  ::close(dfd);
}

struct Counts {
  int added = 0, changed = 0, deleted = 0;
};

}  // namespace

void SyncWithVdir(SyncedData& data, const fs::path& data_dir, const fs::path& dir, bool dry_run,
                  std::ostream& out) {
  const std::string side = std::string(data.Name());
  const std::string vdir = dir.string();
  kit::DataLock lock;
  if (!dry_run) lock = LockForChange(data.DataFile());
  if (!fs::is_directory(dir)) {
    if (fs::exists(dir)) throw std::runtime_error(vdir + ": not a directory");
    if (!dry_run) fs::create_directory(dir);
  }

  const fs::path state_path = SyncStatePath(data_dir, data.Name(), dir);
  const std::vector<SyncedEntry> before = LoadSyncState(state_path);
  const std::vector<std::string> now = data.Entries();
  std::map<std::string, std::string> files;
  if (fs::is_directory(dir)) files = ReadVdir(dir, data.Extension());

  std::vector<std::string_view> before_bytes, now_bytes;
  for (const SyncedEntry& e : before) before_bytes.emplace_back(e.bytes);
  for (const std::string& e : now) now_bytes.emplace_back(e);
  const std::vector<std::size_t> match = MatchEntries(before_bytes, now_bytes, data.KeyLength());
  std::vector<std::size_t> now_of(before.size(), npos);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (match[i] != npos) now_of[match[i]] = i;

  std::unordered_set<std::string> used_uids, used_files;
  for (const SyncedEntry& e : before) {
    used_uids.insert(e.uid);
    used_files.insert(e.file);
  }
  for (const auto& [name, text] : files) used_files.insert(name);
  const auto fresh_uid = [&](std::string uid) {
    while (uid.empty() || used_uids.count(uid) ||
           used_files.count(FileNameOf(uid, data.Extension())))
      uid = RandomUid();
    used_uids.insert(uid);
    used_files.insert(FileNameOf(uid, data.Extension()));
    return uid;
  };

  // What each side gets.
  std::vector<EntryChange> ours;
  std::vector<std::optional<SyncedEntry>> kept(now.size());  // the state of today's entries
  std::vector<SyncedEntry> appended;
  std::vector<std::pair<std::string, std::string>> writes;  // file, text
  std::vector<std::string> removes;
  Counts our_counts, their_counts;
  int conflicts = 0;
  const std::string would = dry_run ? "would " : "";
  const auto say = [&](const std::string& line) { out << line << "\n"; };
  const auto entry_name = [&](std::size_t i) {
    return "entry " + std::to_string(i + 1) + " " + data.Describe(now[i]);
  };

  // A file read into an entry, its fitting reported as an import reports it.
  const auto read = [&](const std::string& name, const std::string& text) {
    ImportReport report(dry_run);
    std::optional<std::string> entry = data.Read(text, (dir / name).string(), report);
    for (const std::string& l : report.Lines()) say(name + ": " + l);
    const std::string summary = report.Summary(name, dry_run);
    if (!dry_run && summary != name + ": added 1, cut 0, transliterated 0, skipped 0") say(summary);
    return entry;
  };
  const auto write_file = [&](const std::string& name, const std::string& text,
                              const std::string& why) {
    writes.emplace_back(name, text);
    ++(files.count(name) ? their_counts.changed : their_counts.added);
    say(vdir + ": " + would + "write " + name + " (" + why + ")");
  };
  const auto add_ours = [&](const std::string& uid, const std::string& name,
                            const std::string& text, const std::string& bytes) {
    ours.push_back({EntryChange::kAdd, 0, bytes});
    appended.push_back({uid, name, ContentHash(text), bytes});
    ++our_counts.added;
    say(side + ": " + would + "add " + data.Describe(bytes) + " from " + name);
  };

  for (std::size_t j = 0; j < before.size(); ++j) {
    const SyncedEntry& last = before[j];
    const std::size_t i = now_of[j];
    const auto file = files.find(last.file);
    const bool theirs_gone = file == files.end();
    const bool theirs_changed = !theirs_gone && ContentHash(file->second) != last.hash;
    const bool ours_gone = i == npos;
    const bool ours_changed = !ours_gone && now[i] != last.bytes;

    if (ours_gone && theirs_gone) continue;
    if (ours_gone && !theirs_changed) {
      removes.push_back(last.file);
      ++their_counts.deleted;
      say(vdir + ": " + would + "delete " + last.file + " (" + data.Describe(last.bytes) +
          " was deleted in " + side + ")");
      continue;
    }
    if (ours_gone) {  // deleted here, changed there: theirs comes back
      if (const auto entry = read(last.file, file->second)) {
        say("conflict: " + data.Describe(last.bytes) + " was deleted in " + side + " and " +
            last.file + " changed: the file is kept");
        ++conflicts;
        add_ours(last.uid, last.file, file->second, *entry);
      }
      continue;
    }
    SyncedEntry state{last.uid, last.file, last.hash, now[i]};
    if (theirs_gone && !ours_changed) {
      ours.push_back({EntryChange::kDelete, i, {}});
      ++our_counts.deleted;
      say(side + ": " + would + "delete " + entry_name(i) + " (" + last.file + " was deleted)");
      continue;
    }
    if (theirs_gone) {  // changed here, deleted there: ours is written again
      ++conflicts;
      say("conflict: " + entry_name(i) + " changed and " + last.file +
          " was deleted: the entry is kept");
      const std::string text = data.NewFile(now[i], last.uid);
      write_file(last.file, text, entry_name(i));
      state.hash = ContentHash(text);
      kept[i] = state;
      continue;
    }
    if (!theirs_changed) {
      if (ours_changed) {
        const std::string text = data.Fitted(now[i], file->second, last.file);
        write_file(last.file, text, entry_name(i) + " changed");
        state.hash = ContentHash(text);
      }
      kept[i] = state;
      continue;
    }
    const std::optional<std::string> theirs = read(last.file, file->second);
    if (!theirs) {  // changed into what an import skips: ours stays, the file is left as it is
      say(last.file + ": left as it is; " + entry_name(i) + " kept");
      kept[i] = state;
      continue;
    }
    state.hash = ContentHash(file->second);
    if (!ours_changed || *theirs == now[i]) {
      if (*theirs != now[i]) {
        ours.push_back({EntryChange::kReplace, i, *theirs});
        ++our_counts.changed;
        say(side + ": " + would + "change " + entry_name(i) + " to " + data.Describe(*theirs) +
            " from " + last.file);
        state.bytes = *theirs;
      }
      kept[i] = state;
      continue;
    }
    // Changed on both sides: ours stays under its UID, theirs becomes a second entry.
    ++conflicts;
    const std::string uid = fresh_uid({});
    const std::string copy_name = FileNameOf(uid, data.Extension());
    const std::string copy = data.WithUid(file->second, uid);
    say("conflict: " + entry_name(i) + " and " + last.file + " both changed: ours stays in " +
        last.file + ", theirs is added as " + copy_name);
    const std::string text = data.Fitted(now[i], file->second, last.file);
    write_file(last.file, text, entry_name(i));
    state.hash = ContentHash(text);
    kept[i] = state;
    write_file(copy_name, copy, "theirs of " + last.file);
    add_ours(uid, copy_name, copy, *theirs);
  }

  // A file new there that holds an entry new here is the same entry on both sides (a first sync
  // into a vdir that a server already filled from another device): paired, not doubled.
  std::set<std::string> known, paired;
  for (const SyncedEntry& e : before) known.insert(e.file);
  std::unordered_map<std::string, std::deque<std::string>> new_there;
  for (const auto& [name, text] : files) {
    if (known.count(name)) continue;
    ImportReport quiet(false);
    if (const auto entry = data.Read(text, (dir / name).string(), quiet))
      new_there[*entry].push_back(name);
  }
  const auto stem = [&](const std::string& name) {
    return name.substr(0, name.size() - data.Extension().size());
  };
  // Entries new here get the UID an export gives them, unless it is taken.
  EqualEntryUids export_uids;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::string uid = export_uids.Next(now[i]);
    if (match[i] != npos) continue;
    if (auto same = new_there.find(now[i]); same != new_there.end() && !same->second.empty()) {
      const std::string name = same->second.front();
      same->second.pop_front();
      paired.insert(name);
      kept[i] = SyncedEntry{stem(name), name, ContentHash(files.at(name)), now[i]};
      continue;
    }
    const std::string given = fresh_uid(uid);
    const std::string name = FileNameOf(given, data.Extension());
    const std::string text = data.NewFile(now[i], given);
    write_file(name, text, entry_name(i) + " is new");
    kept[i] = SyncedEntry{given, name, ContentHash(text), now[i]};
  }
  // Files new there.
  for (const auto& [name, text] : files)
    if (!known.count(name) && !paired.count(name))
      if (const auto entry = read(name, text)) add_ours(stem(name), name, text, *entry);

  const auto counted = [&](const std::string& what, const Counts& n) {
    return what + ": " + would + "add " + std::to_string(n.added) + ", " + would + "change " +
           std::to_string(n.changed) + ", " + would + "delete " + std::to_string(n.deleted);
  };
  const std::string summary = counted(side, our_counts) + "; " + counted(vdir, their_counts) +
                              "; conflicts " + std::to_string(conflicts) +
                              (conflicts ? ", both sides kept" : "");
  if (dry_run) {
    say(summary);
    return;
  }

  // Ours first, under the lock: replaces, deletes from the last one down, then adds.
  std::stable_sort(ours.begin(), ours.end(), [](const EntryChange& a, const EntryChange& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == EntryChange::kDelete && a.index > b.index;
  });
  if (!ours.empty()) data.Apply(ours);
  WriteFiles(dir, writes);
  for (const std::string& name : removes) fs::remove(dir / name);

  std::vector<SyncedEntry> after;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (kept[i]) after.push_back(std::move(*kept[i]));
  for (SyncedEntry& e : appended) after.push_back(std::move(e));
  SaveSyncState(state_path, after);
  say(summary);
}

}  // namespace tavotool
