// SPDX-License-Identifier: MIT
// Listing the history journals (see history_list.h; the format is in docs/history.md).
#include "tavotool/history_list.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "kit/files/history_store.h"
#include "kit/files/journal.h"
#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

namespace fs = std::filesystem;

// Merges the history journals of a data directory into one listing. AddHistoryCommand binds the
// options to a HistoryOptions; after the parse, ListHistory walks the journals from their newest
// entries, gathers the matching ones in a vector, sorts them by time and prints text or JSON
// lines. Records stay code page 437 bytes until they are printed.
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::size_t kShownBytes = 60;  // of a record in the listing; --json gives them all

// A matching entry with its origin; file and offset together make the printed id.
struct Listed {
  std::string file;
  std::uint64_t offset;
  kit::JournalEntry entry;
};

// Local midnight of YYYY-MM-DD, in microseconds since 1970.
std::int64_t LocalMidnight(const std::string& date) {
  int y = 0, m = 0, d = 0;
  char end = 0;
  // The closing %c must find nothing: 2024-01-05 gives 3 conversions, while 2024-01-05x gives 4
  // and is refused.
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3 || m < 1 || m > 12 ||
      d < 1 || d > 31)
    throw InputError("--since " + date + ": not a date of the form YYYY-MM-DD");
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  // Lets mktime work out whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t)) * 1'000'000;
}

// Drops the fraction of a second, so entries that show the same time can still differ in time_us,
// by which they are sorted.
std::string LocalTime(std::int64_t time_us) {
  const std::time_t seconds = static_cast<std::time_t>(time_us / 1'000'000);
  std::tm t{};
  ::localtime_r(&seconds, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

std::string Shown(std::string_view bytes) {
  // Cut before the conversion, while one byte is one character, so that no UTF-8 sequence is
  // split.
  std::string text = Printable(FromCp437(bytes.substr(0, kShownBytes)));
  if (bytes.size() > kShownBytes) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

std::string Json(std::string_view utf8) {
  std::string out = "\"";
  // Read as unsigned: where char is signed, the bytes of a UTF-8 sequence would be negative and
  // pass for control characters below.
  for (const unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

}  // namespace

CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& o, const std::string& data) {
  // Set before the parse, so the default stays when --data is not given.
  o.data = data;
  CLI::App* h =
      app.add_subcommand("history",
                         "lists the changes the programs made, newest first (the store is "
                         "DATA/.history/; restore one with its id)");
  h->add_option("PROGRAM", o.program, "only this program's changes")
      ->check(CLI::IsMember({"phone", "check", "calendar", "edit", "tavotool"}));
  h->add_option("--since", o.since, "only changes on or after this local date")
      ->type_name("YYYY-MM-DD");
  h->add_option("--file", o.file, "only the changes of this data file")->type_name("NAME");
  h->add_option("-n,--count", o.count, "only the newest N")->type_name("N");
  h->add_flag("--json", o.json, "one JSON object a line, every byte of the records");
  h->add_option("--data", o.data, "the data directory (default: " + data + ")")->type_name("DIR");
  return h;
}

void ListHistory(const HistoryOptions& o, std::ostream& out) {
  // Without --since the lowest possible time lets every entry pass the test in the walk.
  const std::int64_t since = o.since.empty() ? INT64_MIN : LocalMidnight(o.since);
  const fs::path store = kit::HistoryFolder(o.data);
  std::vector<Listed> listed;
  std::error_code ec;
  // With no store folder the iterator sets ec and the loop never runs, so the listing is empty and
  // not an error.
  for (fs::directory_iterator it(store, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(kJournalSuffix) || !it->is_regular_file()) continue;
    const std::string file = name.substr(0, name.size() - kJournalSuffix.size());
    if (!o.file.empty() && !IEquals(file, o.file)) continue;
    // Counted for one journal at a time: the newest N overall are among the newest N of each
    // journal, so no walk needs to go deeper.
    std::size_t taken = 0;
    const std::error_code read = kit::ReadJournalNewestFirst(
        it->path(), [&](const kit::JournalEntry& e, std::uint64_t offset) {
          // A journal is in the order of its appends, so an older entry ends the walk.
          if (e.time_us < since) return false;
          // True passes over this entry and goes on to older ones, without counting it.
          if (!o.program.empty() && e.program != o.program) return true;
          listed.push_back({file, offset, e});
          // With -n 2 the first match gives 1 < 2 and goes on, the second 2 < 2 and stops. With 0
          // one entry is still taken, and the resize below drops it.
          return !o.count || ++taken < *o.count;
        });
    if (read) throw InputError(it->path().string() + ": " + read.message());
  }
  // Stable, so entries of one journal with equal times keep the newest-first order in which they
  // were read.
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.entry.time_us > b.entry.time_us;
  });
  // Each journal may have brought N entries: with -n 2, three journals can give six, of which two
  // stay.
  if (o.count && listed.size() > *o.count) listed.resize(*o.count);
  for (const Listed& l : listed) {
    const kit::JournalEntry& e = l.entry;
    const std::string id = l.file + ":" + std::to_string(l.offset);
    if (o.json) {
      out << "{\"id\":" << Json(id) << ",\"time\":" << Json(LocalTime(e.time_us))
          << ",\"time_us\":" << e.time_us << ",\"program\":" << Json(e.program)
          << ",\"operation\":" << Json(e.operation) << ",\"file\":" << Json(l.file)
          << ",\"place\":" << e.place << ",\"before\":" << Json(FromCp437(e.before))
          << ",\"after\":" << Json(FromCp437(e.after)) << "}\n";
    } else {
      out << id << "  " << LocalTime(e.time_us) << "  " << e.program << "  "
          << Printable(e.operation) << "  " << l.file << " at " << e.place;
      if (!e.before.empty()) out << "  was \"" << Shown(e.before) << '"';
      if (!e.after.empty()) out << "  now \"" << Shown(e.after) << '"';
      out << '\n';
    }
  }
}

}  // namespace tavotool
