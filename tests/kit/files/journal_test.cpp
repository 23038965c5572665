// SPDX-License-Identifier: MIT
// The history journal: entries read back newest first, a torn tail ignored by readers and cut
// by the next append.
#include "kit/files/journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::WriteFile;

kit::JournalEntry Entry(std::string operation, std::uint64_t place, std::string before,
                        std::string after) {
  kit::JournalEntry e;
  e.program = "phone";
  e.operation = std::move(operation);
  e.place = place;
  e.before = std::move(before);
  e.after = std::move(after);
  return e;
}

std::vector<std::string> NewestFirst(std::size_t limit = 1000) {
  std::vector<std::string> seen;
  EXPECT_FALSE(kit::ReadJournalNewestFirst(
      kit::JournalPath("DIALER.DAT"), [&](const kit::JournalEntry& e, std::uint64_t) {
        seen.push_back(e.operation + ":" + e.before + ">" + e.after);
        return seen.size() < limit;
      }));
  return seen;
}

TEST(Journal, EntriesComeBackNewestFirstWithEveryField) {
  TempDir dir;
  WriteFile("DIALER.DAT", "");
  ASSERT_FALSE(kit::AppendJournal("DIALER.DAT", Entry("insert", 0, "", "new"), {}));
  // A large entry, longer than a read block, between small ones.
  ASSERT_FALSE(
      kit::AppendJournal("DIALER.DAT", Entry("replace", 0, std::string(200000, 'x'), ""), {}));
  ASSERT_FALSE(
      kit::AppendJournal("DIALER.DAT", Entry("delete", 73, std::string("a\0b", 3), ""), {}));
  EXPECT_TRUE(std::filesystem::is_regular_file(".history/DIALER.DAT.journal"));
  const auto seen = NewestFirst();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::string("delete:a\0b>", 11));
  EXPECT_EQ(seen[1], "replace:" + std::string(200000, 'x') + ">");
  EXPECT_EQ(seen[2], "insert:>new");
  EXPECT_EQ(NewestFirst(1).size(), 1u);  // a reader may stop early

  std::vector<std::uint64_t> offsets;
  kit::JournalEntry last;
  (void)kit::ReadJournalNewestFirst(kit::JournalPath("DIALER.DAT"),
                                    [&](const kit::JournalEntry& e, std::uint64_t at) {
                                      if (offsets.empty()) last = e;
                                      offsets.push_back(at);
                                      return true;
                                    });
  EXPECT_EQ(offsets.back(), 0u);
  EXPECT_EQ(last.program, "phone");
  EXPECT_EQ(last.place, 73u);
  EXPECT_EQ(last.kind, kit::JournalKind::kChange);
  EXPECT_GT(last.time_us, 1'600'000'000'000'000);  // set at the append, in microseconds
  EXPECT_EQ(std::filesystem::status(".history").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// A kill during an append leaves part of an entry: every cut of the last entry, and a flipped
// byte in it, reads as the entries before it, and the next append cuts the torn part off first.
TEST(Journal, ATornTailIsIgnoredAndCutByTheNextAppend) {
  TempDir dir;
  WriteFile("DIALER.DAT", "");
  ASSERT_FALSE(kit::AppendJournal("DIALER.DAT", Entry("insert", 0, "", "one"), {}));
  ASSERT_FALSE(kit::AppendJournal("DIALER.DAT", Entry("insert", 73, "", "two"), {}));
  const std::string whole = ReadFile(".history/DIALER.DAT.journal");
  const std::size_t first = kit::WholeEntriesSize(whole.substr(0, whole.size() - 1));
  ASSERT_EQ(kit::EncodeEntry(Entry("insert", 0, "", "one")).size(), first);
  std::vector<std::string> torn_tails;
  for (std::size_t cut = first + 1; cut < whole.size(); ++cut)
    torn_tails.push_back(whole.substr(0, cut));
  std::string flipped = whole;
  flipped[whole.size() - 12] ^= 1;
  torn_tails.push_back(flipped);
  for (const std::string& torn : torn_tails) {
    SCOPED_TRACE(torn.size());
    WriteFile(".history/DIALER.DAT.journal", torn);
    EXPECT_EQ(NewestFirst(), std::vector<std::string>{"insert:>one"});
    ASSERT_FALSE(kit::AppendJournal("DIALER.DAT", Entry("delete", 0, "one", ""), {}));
    EXPECT_EQ(NewestFirst(), (std::vector<std::string>{"delete:one>", "insert:>one"}));
  }
}

TEST(Journal, NoJournalIsNoEntries) {
  TempDir dir;
  EXPECT_TRUE(NewestFirst().empty());
}

}  // namespace
