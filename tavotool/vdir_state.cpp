// SPDX-License-Identifier: MIT
// The vdir sync's state file and the matching of entries across runs.
#include "tavotool/vdir_state.h"

#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "kit/files/history_store.h"
#include "tavotool/data_files.h"
#include "tavotool/replace.h"

namespace tavotool {
namespace {

// Writes the list of synced entries as a text file, reads it back, and pairs the entries of two
// runs by index. The text is this first line, then one line per entry of four fields split by
// tabs: UID, file name, hash and entry bytes. A sync loads that list, matches its stored bytes
// with today's entries, and saves a new list at its end. The loader and the saver must change
// together, since a line the loader does not know stops the sync with an exception.
constexpr std::string_view kMagic = "tavotool sync state 1";
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Entry bytes can hold tabs and line ends, which would split a state line; as hex digits they
// cannot.
std::string Hex(std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An empty field is valid and gives empty bytes. On false, `out` may hold the bytes decoded so
// far.
bool FromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Empty fields are kept, so "a\t\tb" gives three and an empty line gives one. The views point into
// the caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The chmod also runs on a folder that already exists, so its mode is set again at each save.
void MakePrivateFolder(const std::filesystem::path& p) {
  std::filesystem::create_directories(p);
  ::chmod(p.c_str(), 0700);
}

}  // namespace

// 64-bit FNV-1a. Its results are stored in state files and in their names: with another function,
// earlier states would no longer be found.
std::uint64_t ContentHash(std::string_view bytes) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
  return h;
}

std::filesystem::path SyncStatePath(const std::filesystem::path& data, std::string_view data_name,
                                    const std::filesystem::path& vdir) {
  // Resolved to one absolute form, so a relative path or a symlink to the same vdir finds the same
  // state; weakly_canonical also accepts a folder not made yet.
  const std::string where =
      std::filesystem::weakly_canonical(std::filesystem::absolute(vdir)).string();
  char tag[24];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(ContentHash(where)));
  return kit::HistoryFolder(data) / "sync" / (std::string(data_name) + "." + tag + ".state");
}

std::vector<SyncedEntry> LoadSyncState(const std::filesystem::path& path) {
  const std::string text = ReadWholeFile(path, true);
  std::vector<SyncedEntry> entries;
  if (text.empty()) return entries;
  std::size_t pos = 0, number = 0;
  const auto bad = [&](const char* why) {
    return std::runtime_error(path.string() + ": line " + std::to_string(number) + ": " + why);
  };
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (++number == 1) {
      if (line != kMagic) throw bad("not a sync state");
      continue;
    }
    const std::vector<std::string_view> f = Fields(line);
    SyncedEntry e;
    // The field count is tested first, since the other tests index up to f[3].
    if (f.size() != 4 || f[0].empty() || f[1].empty() || !FromHex(f[3], e.bytes))
      throw bad("not an entry");
    e.uid = f[0];
    e.file = f[1];
    std::string hash;
    if (!FromHex(f[2], hash) || hash.size() != 8) throw bad("not an entry");
    // The first byte ends up highest, the reverse of the shifts in SaveSyncState.
    for (unsigned char c : hash) e.hash = (e.hash << 8) | c;
    entries.push_back(std::move(e));
  }
  return entries;
}

void SaveSyncState(const std::filesystem::path& path, const std::vector<SyncedEntry>& entries) {
  // The outer folder comes first, so it is already closed to others when the inner one is made.
  MakePrivateFolder(path.parent_path().parent_path());
  MakePrivateFolder(path.parent_path());
  std::string text(kMagic);
  text += '\n';
  for (const SyncedEntry& e : entries) {
    std::string hash(8, '\0');
    for (int i = 0; i < 8; ++i)
      hash[static_cast<std::size_t>(i)] = static_cast<char>(e.hash >> (56 - 8 * i));
    text.append(e.uid).append("\t").append(e.file).append("\t").append(Hex(hash)).append("\t");
    text.append(Hex(e.bytes)).append("\n");
  }
  ReplaceWholeFile(path, text);
}

// With before A, B, C and now C, A, X, the equal bytes give C 2 and A 0; X and B both follow A, so
// X gets 1 and the result is 2, 0, 1. No earlier index is given twice, which lets the caller
// invert the result.
std::vector<std::size_t> MatchEntries(const std::vector<std::string_view>& before,
                                      const std::vector<std::string_view>& now,
                                      std::size_t key_length) {
  std::vector<std::size_t> match(now.size(), npos);
  std::vector<bool> taken(before.size(), false);
  // A queue per content handles duplicates: two equal entries before and three now give the first
  // two their partners in order, and the third stays unpaired.
  std::unordered_map<std::string_view, std::deque<std::size_t>> by_bytes;
  for (std::size_t j = 0; j < before.size(); ++j) by_bytes[before[j]].push_back(j);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (auto it = by_bytes.find(now[i]); it != by_bytes.end() && !it->second.empty()) {
      match[i] = it->second.front();
      taken[match[i]] = true;
      it->second.pop_front();
    }
  // The unpaired on each side, grouped by the paired entry before them (npos: the start).
  std::map<std::size_t, std::vector<std::size_t>> gaps_before, gaps_now;
  std::size_t anchor = npos;
  for (std::size_t j = 0; j < before.size(); ++j) {
    if (taken[j])
      anchor = j;
    else
      gaps_before[anchor].push_back(j);
  }
  anchor = npos;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // The anchor is the partner's index in `before`, not `i`, so both maps share the same keys.
    if (match[i] != npos)
      anchor = match[i];
    else
      gaps_now[anchor].push_back(i);
  }
  const auto key = [&](std::string_view e) { return e.substr(0, key_length); };
  for (auto& [at, news] : gaps_now) {
    const auto gap = gaps_before.find(at);
    if (gap == gaps_before.end()) continue;
    // Within a gap an entry with the same key (a name, a date) is the one it continues; the
    // rest pair in order.
    for (const bool by_key : {true, false})
      for (const std::size_t i : news) {
        // The key pass covers the whole gap before the pass in order starts. With Ann and Bob
        // before and only a changed Bob now, Bob keeps his own entry instead of taking Ann's.
        if (match[i] != npos) continue;
        for (const std::size_t j : gap->second)
          if (!taken[j] && (!by_key || key(before[j]) == key(now[i]))) {
            match[i] = j;
            taken[j] = true;
            break;
          }
      }
  }
  return match;
}

}  // namespace tavotool
