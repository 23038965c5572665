// SPDX-License-Identifier: MIT
// Every change made through the file table's record and whole-file writes is in the data file's
// journal before it is in the file, under the program's and the operation's names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/context/context.h"
#include "kit/files/file_table.h"
#include "kit/files/journal.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::TestMachine;
using tavo_test::WriteFile;

// Drives changes through a file table and then compares two things: the bytes of the data file and
// the entries of its journal. The parameterised suite starts each case from the same three records
// of four bytes and expects exactly one entry. The tests after it cover writes that leave no
// entry, a journal that cannot be written, and where deleted files go. RecordHistoryAs comes
// before each change that is expected in the journal. Entries arrive newest first and are put in
// at the front, so the vector returned here runs oldest first.
std::vector<kit::JournalEntry> Journal(const std::string& file) {
  std::vector<kit::JournalEntry> entries;
  EXPECT_FALSE(kit::ReadJournalNewestFirst(kit::JournalPath(file),
                                           [&](const kit::JournalEntry& e, std::uint64_t) {
                                             entries.insert(entries.begin(), e);
                                             return true;
                                           }));
  return entries;
}

struct Case {
  const char* name;
  std::function<void(kit::FileTable&)> change;
  const char* operation;
  // A byte offset in the data file, not a record number: with records of four bytes, record 2 lies
  // at (2 - 1) * 4 = 4.
  std::uint64_t place;
  std::string before, after;
  std::string file_after;
  // GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure;
  // without it the parameter would be printed as raw bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// The order of the members matters: the machine is built after the directory and destroyed before
// it, and f refers into t, so it has to come last.
struct Recorded : ::testing::TestWithParam<Case> {
  TempDir dir;
  TestMachine t;
  kit::FileTable& f = t.k.Files();
};

TEST_P(Recorded, TheChangeIsInTheJournalWithItsBytes) {
  const Case& c = GetParam();
  WriteFile("DATA.DAT", "aaaabbbbcccc");
  f.RecordHistoryAs("phone");
  c.change(f);
  EXPECT_EQ(ReadFile("DATA.DAT"), c.file_after);
  const auto entries = Journal("DATA.DAT");
  // Fatal on purpose, because the lines below index entries[0].
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].program, "phone");
  EXPECT_EQ(entries[0].operation, c.operation);
  EXPECT_EQ(entries[0].place, c.place);
  EXPECT_EQ(entries[0].before, c.before);
  EXPECT_EQ(entries[0].after, c.after);
}

// Hands step the number of DATA.DAT opened with records of four bytes. If step throws, Close is
// not reached and number 1 stays open, so a caller that expects a failure has to close it.
void Random(kit::FileTable& f, const std::function<void(int)>& step) {
  f.Open(1, "DATA.DAT", kit::FileMode::kRandom, 4);
  step(1);
  f.Close(1);
}

// A removal leaves `after` empty and an insertion leaves `before` empty; a replaced file logs its
// old bytes at offset 0 with an empty `after`. The inserted "xy" is padded to the record length
// with zero bytes, so the expected strings carry explicit lengths: a bare literal would end at the
// first zero.
INSTANTIATE_TEST_SUITE_P(
    FileTable, Recorded,
    ::testing::Values(
        Case{"WriteRecord",
             [](kit::FileTable& f) { Random(f, [&](int n) { f.WriteRecord(n, 2, "BBBB"); }); },
             "change", 4, "bbbb", "BBBB", "aaaaBBBBcccc"},
        Case{"DeleteRecord",
             [](kit::FileTable& f) { Random(f, [&](int n) { f.DeleteRecord(n, 1, 3); }); },
             "delete", 0, "aaaa", "", "bbbbcccc"},
        Case{"InsertRecord",
             [](kit::FileTable& f) { Random(f, [&](int n) { f.InsertRecord(n, 2, 3, "xy"); }); },
             "insert", 4, "", std::string("xy\0\0", 4), std::string("aaaaxy\0\0bbbbcccc", 16)},
        Case{"NamedOperation",
             [](kit::FileTable& f) {
               // Gives the write inside its scope the name "cleared" instead of "change", so it
               // has to outlive the call to Random.
               const kit::HistoryOperation named(f, "cleared");
               Random(f, [&](int n) { f.WriteRecord(n, 3, "CCCC"); });
             },
             "cleared", 8, "cccc", "CCCC", "aaaabbbbCCCC"},
        Case{"WholeFile", [](kit::FileTable& f) { f.WriteWholeFile("DATA.DAT", "new"); }, "replace",
             0, "aaaabbbbcccc", "", "new"},
        Case{"OutputFile",
             [](kit::FileTable& f) {
               f.Open(1, "DATA.DAT", kit::FileMode::kOutput);
               f.WriteText(1, "x");
               f.Close(1);
             },
             "replace", 0, "aaaabbbbcccc", "", "x\r\n"},
        Case{"Append",
             [](kit::FileTable& f) {
               // The entry's place is the old length, 12, and its bytes include the line end that
               // WriteText adds.
               f.Open(1, "DATA.DAT", kit::FileMode::kAppend);
               f.WriteText(1, "dd");
               f.Close(1);
             },
             "append", 12, "", "dd\r\n", "aaaabbbbccccdd\r\n"},
        Case{"DeleteFile", [](kit::FileTable& f) { f.Delete("DATA.DAT"); }, "delete file", 0,
             "aaaabbbbcccc", "", ""},
        Case{"RecordChange",
             [](kit::FileTable& f) {
               // The test cuts the file itself, after the entry is made: 12 bytes become 8, which
               // drops the record at offset 8.
               ASSERT_TRUE(f.RecordChange("DATA.DAT", "sync", 8, "cccc", ""));
               std::filesystem::resize_file("DATA.DAT", 8);
             },
             "sync", 8, "cccc", "", "aaaabbbb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(History, OffUntilAProgramNamesItselfAndUnchangedRecordsAreNotRecorded) {
  TempDir dir;
  TestMachine t;
  kit::FileTable& f = t.k.Files();
  WriteFile("DATA.DAT", "aaaabbbb");
  f.WriteWholeFile("DATA.DAT", "aaaabbbb");
  EXPECT_FALSE(std::filesystem::exists(".history"));
  f.RecordHistoryAs("check");
  // Record 1 already holds these bytes, so the write changes nothing and leaves no entry.
  Random(f, [&](int n) { f.WriteRecord(n, 1, "aaaa"); });
  EXPECT_TRUE(Journal("DATA.DAT").empty());
}

// A change that cannot be recorded is not made: the store is in the way here.
TEST(History, AChangeThatCannotBeRecordedIsNotMade) {
  TempDir dir;
  TestMachine t;
  kit::FileTable& f = t.k.Files();
  WriteFile("DATA.DAT", "aaaabbbb");
  WriteFile(".history", "not a folder");
  f.RecordHistoryAs("check");
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"delete", [&] { Random(f, [&](int n) { f.DeleteRecord(n, 1, 2); }); }},
      {"change", [&] { Random(f, [&](int n) { f.WriteRecord(n, 1, "xxxx"); }); }},
      {"replace", [&] { f.WriteWholeFile("DATA.DAT", "new"); }},
      {"delete file", [&] { f.Delete("DATA.DAT"); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    try {
      change();
      ADD_FAILURE() << "the change must fail";
    } catch (const kit::ServiceError& e) {
      EXPECT_NE(std::string(e.what()).find(".history/DATA.DAT.journal"), std::string::npos)
          << e.what();
    }
    // A record change that throws skips the Close in Random; without this, number 1 would still be
    // open when the next change uses it.
    f.CloseAll();
    EXPECT_EQ(ReadFile("DATA.DAT"), "aaaabbbb");
  }
}

// A file deleted whole goes to the freedesktop trash under a name of its own; a trash on
// another file system leaves it to the store instead, moved and never copied.
TEST(Trash, DeletedFilesGoToTheTrashOrTheStore) {
  TempDir dir;
  TestMachine t;
  kit::FileTable& f = t.k.Files();
  ::setenv("XDG_DATA_HOME", (dir.Path() / "share").c_str(), 1);
  f.RecordHistoryAs("edit");
  WriteFile("MENU 1.DAT", "first");
  f.MoveToTrash("MENU 1.DAT");
  WriteFile("MENU 1.DAT", "second");
  f.MoveToTrash("MENU 1.DAT");
  EXPECT_FALSE(std::filesystem::exists("MENU 1.DAT"));
  EXPECT_EQ(ReadFile("share/Trash/files/MENU 1.DAT"), "first");
  EXPECT_EQ(ReadFile("share/Trash/files/MENU 1.DAT.2"), "second");
  const std::string info = ReadFile("share/Trash/info/MENU 1.DAT.2.trashinfo");
  // The path is absolute and percent-encoded: the blank in "MENU 1.DAT" becomes %20, which the 1
  // follows directly.
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + dir.Path().string() + "/MENU%201.DAT\n"))
      << info;
  EXPECT_EQ(Journal("MENU 1.DAT").size(), 2u);  // and recorded whole, as a delete is

  struct stat here {
  }, shm{};
  // The rest needs a trash on another device than the test's directory, which st_dev tells apart.
  if (::stat(".", &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system for the trash";
  const std::filesystem::path other = std::filesystem::path("/dev/shm") / dir.Path().filename();
  ::setenv("XDG_DATA_HOME", other.c_str(), 1);
  WriteFile("MENU2.DAT", "third");
  f.MoveToTrash("MENU2.DAT");
  std::error_code ec;
  // This folder lies outside dir, so it is removed here; the error code keeps a folder that was
  // never created from throwing.
  std::filesystem::remove_all(other, ec);
  EXPECT_FALSE(std::filesystem::exists("MENU2.DAT"));
  std::vector<std::string> kept;
  // Compares contents rather than names, so the test does not depend on how the store names what
  // it keeps.
  for (const auto& e : std::filesystem::directory_iterator(".history/trash"))
    kept.push_back(ReadFile(e.path()));
  EXPECT_EQ(kept, std::vector<std::string>{"third"});
}

}  // namespace
