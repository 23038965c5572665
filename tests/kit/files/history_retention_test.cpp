// SPDX-License-Identifier: MIT
// Retention of the history store: entries and files past `keep` days go, the oldest go first
// across journals when the store passes `size`, ids stay, state files are never touched, and a
// prune racing another process's appends loses none of them.
#include "kit/files/history_retention.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kit/files/journal.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::WriteFile;

constexpr std::int64_t kDay = 86'400'000'000;
const std::int64_t kNow = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();

// Limits that never prune, for setting a store up.
constexpr pc::HistoryLimits kKeepAll{.keep_days = 36500, .size_bytes = 1ull << 40};

void Append(const std::string& file, std::int64_t time, const std::string& after,
            const pc::HistoryLimits& limits = kKeepAll) {
  kit::JournalEntry e;
  e.time_us = time;
  e.program = "phone";
  e.operation = "insert";
  e.after = after;
  ASSERT_FALSE(kit::AppendJournal(file, e, limits));
}

// The `after` of each entry of `file`'s journal, oldest first, with its id.
std::map<std::uint64_t, std::string> Entries(const std::string& file) {
  std::map<std::uint64_t, std::string> entries;
  EXPECT_FALSE(kit::ReadJournalNewestFirst(kit::JournalPath(file),
                                           [&](const kit::JournalEntry& e, std::uint64_t id) {
                                             entries[id] = e.after;
                                             return true;
                                           }));
  return entries;
}

std::vector<std::string> Afters(const std::string& file) {
  std::vector<std::string> afters;
  for (const auto& [id, after] : Entries(file)) afters.push_back(after);
  return afters;
}

// A file of the store as KeepLeftover or the trash would name it, `age` old.
void StoreFile(const fs::path& folder, std::int64_t age, std::size_t size = 10) {
  fs::create_directories(folder);
  const std::time_t t = static_cast<std::time_t>((kNow - age) / 1'000'000);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&t));
  WriteFile(folder / (std::string(stamp) + ".TEMP.TMP"), std::string(size, 'x'));
}

std::size_t FilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

TEST(Retention, EntriesAndFilesOlderThanKeepGoAndTheRestStaysWithItsId) {
  TempDir dir;
  const pc::HistoryLimits year{.keep_days = 365, .size_bytes = 64ull << 20};
  Append("DIALER.DAT", kNow - 400 * kDay, "older");
  Append("DIALER.DAT", kNow - 366 * kDay, "old");
  Append("DIALER.DAT", kNow - 300 * kDay, "kept");
  Append("DIALER.DAT", kNow - kDay, "recent");
  Append("BANK.DAT", kNow - 500 * kDay, "all gone");
  StoreFile(".history/trash", 400 * kDay);
  StoreFile(".history/trash", 10 * kDay);
  StoreFile(".history/kept/TAVOCALE.DAT", 400 * kDay);
  StoreFile(".history/kept/DIALER.DAT", 400 * kDay);
  StoreFile(".history/kept/DIALER.DAT", 10 * kDay);
  // State, not history: never pruned, however old.
  StoreFile(".history/sync", 900 * kDay);
  WriteFile(".history/BANK.DAT.fitid", "FITID1\n");
  WriteFile(".history/DIALER.DAT.move", "move");
  WriteFile(".history/.DIALER.DAT.journal.x1Y2z3", "what a prune killed midway left");
  const auto before = Entries("DIALER.DAT");

  ASSERT_FALSE(kit::PruneHistory(".", year, kNow));
  const auto after = Entries("DIALER.DAT");
  EXPECT_EQ(Afters("DIALER.DAT"), (std::vector<std::string>{"kept", "recent"}));
  for (const auto& [id, text] : after) EXPECT_EQ(before.at(id), text) << id;
  EXPECT_TRUE(Entries("BANK.DAT").empty());
  EXPECT_EQ(FilesIn(".history/trash"), 1u);
  EXPECT_FALSE(fs::exists(".history/kept/TAVOCALE.DAT"));  // its folder too, once empty
  EXPECT_EQ(FilesIn(".history/kept/DIALER.DAT"), 1u);
  EXPECT_EQ(FilesIn(".history/sync"), 1u);
  EXPECT_EQ(ReadFile(".history/BANK.DAT.fitid"), "FITID1\n");
  EXPECT_EQ(ReadFile(".history/DIALER.DAT.move"), "move");
  EXPECT_FALSE(fs::exists(".history/.DIALER.DAT.journal.x1Y2z3"));

  // A pruned journal takes appends as before, pruned again keeps its ids, and a torn tail on it
  // is still ignored.
  Append("DIALER.DAT", kNow, "new");
  ASSERT_FALSE(kit::PruneHistory(".", {.keep_days = 30, .size_bytes = 64ull << 20}, kNow));
  EXPECT_EQ(Afters("DIALER.DAT"), (std::vector<std::string>{"recent", "new"}));
  EXPECT_EQ(Entries("DIALER.DAT").begin()->first, std::prev(after.end())->first);
  const std::string whole = ReadFile(".history/DIALER.DAT.journal");
  WriteFile(".history/DIALER.DAT.journal", whole + whole.substr(whole.size() - 30));
  EXPECT_EQ(Afters("DIALER.DAT"), (std::vector<std::string>{"recent", "new"}));
}

// A store in daily use is not rewritten for every entry that comes of age: only once one is a
// day past `keep`.
TEST(Retention, AnEntryLessThanADayPastKeepWaitsForTheNextDay) {
  TempDir dir;
  Append("DIALER.DAT", kNow - 10 * kDay - kDay / 2, "half a day past");
  Append("DIALER.DAT", kNow, "now");
  const pc::HistoryLimits ten{.keep_days = 10, .size_bytes = 64ull << 20};
  ASSERT_FALSE(kit::PruneHistory(".", ten, kNow));
  EXPECT_EQ(Afters("DIALER.DAT").size(), 2u);
  ASSERT_FALSE(kit::PruneHistory(".", ten, kNow + kDay));
  EXPECT_EQ(Afters("DIALER.DAT"), std::vector<std::string>{"now"});
}

// Three journals and the store's trash, their entries interleaved in time: above the size the
// oldest of all go first, down to 15/16 of it, and the newest entry of each journal stays.
TEST(Retention, AboveTheSizeTheOldestGoFirstAcrossJournals) {
  TempDir dir;
  const std::string kb(1000, 'k');
  const char* files[] = {"A.DAT", "B.DAT", "C.DAT"};
  for (int i = 0; i < 30; ++i)
    Append(files[i % 3], kNow - (100 - i) * kDay, std::to_string(i) + kb);
  StoreFile(".history/trash", 95 * kDay, 1000);  // between entries 4 and 5
  Append("A.DAT", kNow - 500 * kDay, "the oldest, but the newest of A.DAT");
  EXPECT_GT(kit::HistoryStoreSize("."), 32000u);

  ASSERT_FALSE(kit::PruneHistory(".", {.keep_days = 3650, .size_bytes = 20000}, kNow));
  EXPECT_LE(kit::HistoryStoreSize("."), 20000u - 20000u / 16);
  std::vector<int> left;
  for (const char* f : files)
    for (const std::string& a : Afters(f))
      if (a.ends_with(kb)) left.push_back(std::stoi(a));
  std::sort(left.begin(), left.end());
  ASSERT_FALSE(left.empty());
  // What is left is the newest, with nothing missing in between.
  EXPECT_EQ(left.back(), 29);
  EXPECT_EQ(static_cast<int>(left.size()), 30 - left.front());
  EXPECT_GT(left.front(), 5);
  EXPECT_EQ(FilesIn(".history/trash"), 0u);
  EXPECT_EQ(Afters("A.DAT").back(), "the oldest, but the newest of A.DAT");

  // Within the size nothing is touched.
  const std::string a = ReadFile(".history/A.DAT.journal");
  ASSERT_FALSE(kit::PruneHistory(".", {.keep_days = 3650, .size_bytes = 20000}, kNow));
  EXPECT_EQ(ReadFile(".history/A.DAT.journal"), a);
}

TEST(Retention, KeepZeroWritesNothing) {
  TempDir dir;
  Append("DIALER.DAT", kNow, "x", {.keep_days = 0});
  EXPECT_FALSE(fs::exists(".history"));
}

// A second process appends while this one prunes the same journal again and again, each prune a
// new journal renamed over the old: every entry appended is there after the last one, or went
// as one of the oldest, never one in between and never the newest.
TEST(Retention, APruneRacingAppendsFromAnotherProcessLosesNothing) {
  TempDir dir;
  constexpr int kAppends = 400;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < kAppends; ++i) {
      kit::JournalEntry e;
      e.program = "phone";
      e.operation = "insert";
      e.after = std::to_string(i);
      if (kit::AppendJournal("DIALER.DAT", e, kKeepAll)) ::_exit(1);
    }
    ::_exit(0);
  }
  int prunes = 0;
  for (int status = 0; ::waitpid(child, &status, WNOHANG) == 0; ++prunes) {
    const auto entries = Entries("DIALER.DAT");
    if (entries.size() > 3) {
      ASSERT_FALSE(kit::DropJournalEntriesBefore(kit::JournalPath("DIALER.DAT"),
                                                 std::next(entries.begin(), 2)->first));
    }
    ASSERT_FALSE(kit::PruneHistory(".", {.keep_days = 3650, .size_bytes = 3000}, kNow));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> left = Afters("DIALER.DAT");
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back(), std::to_string(kAppends - 1));
  for (std::size_t i = 1; i < left.size(); ++i)
    EXPECT_EQ(std::stoi(left[i]), std::stoi(left[i - 1]) + 1) << "a gap after " << left[i - 1];
  EXPECT_GT(prunes, 1);
}

}  // namespace
