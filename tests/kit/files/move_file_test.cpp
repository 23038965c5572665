// SPDX-License-Identifier: MIT
// The move file of a record move: a whole one finishes a move that a kill cut short at any
// point, equal neighbouring records included; a torn one is dropped and the file left as it is.
#include "kit/files/move_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "kit/files/journal.h"
#include "kit/files/records.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct CutShort {
  const char* name;
  std::string before;
  kit::PlannedMove move;
  std::string left;  // the file as the kill left it
  std::string after;
  friend void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }
};

// The move file of `move` written for R.DAT holding `bytes`, two bytes at a time.
void WriteMoveFileFor(const std::string& bytes, const kit::PlannedMove& move) {
  tavo_test::WriteFile("R.DAT", bytes);
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_GE(fd, 0);
  std::vector<char> block(2);
  ASSERT_FALSE(kit::WriteMoveFile("R.DAT", fd, move, block));
  ::close(fd);
}

class MoveCutShort : public ::testing::TestWithParam<CutShort> {};

TEST_P(MoveCutShort, IsFinishedAtTheNextStart) {
  tavo_test::TempDir dir;
  const CutShort& c = GetParam();
  WriteMoveFileFor(c.before, c.move);
  tavo_test::WriteFile("R.DAT", c.left);
  ASSERT_FALSE(kit::FinishMove("R.DAT"));
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), c.after);
  EXPECT_FALSE(fs::exists(kit::MovePath("R.DAT")));
}

// Record 2 of four deleted, and "new" put in as record 2 of three.
constexpr kit::PlannedMove kDeleteSecond{3, 9, {}, 6, 12};
constexpr kit::PlannedMove kInsertSecond{3, 12, "new", 3, 9};

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveCutShort,
    ::testing::Values(
        CutShort{"DeleteNotBegun", "aaabbbcccddd", kDeleteSecond, "aaabbbcccddd", "aaacccddd"},
        CutShort{"DeleteMovedNotCut", "aaabbbcccddd", kDeleteSecond, "aaacccdddddd", "aaacccddd"},
        // Moved or not, the file reads the same: only the move file tells.
        CutShort{"DeleteBetweenEqualRecords", "aaabbbbbbccc", kDeleteSecond, "aaabbbcccccc",
                 "aaabbbccc"},
        CutShort{"InsertGrown", "aaabbbccc", kInsertSecond, "aaabbbcccccc", "aaanewbbbccc"},
        CutShort{"InsertMovedNotWritten", "aaabbbccc", kInsertSecond, "aaabbbbbbccc",
                 "aaanewbbbccc"},
        // A short last record moves up filled with zero bytes.
        CutShort{"InsertBeforeAShortRecord",
                 "aaab",
                 {0, 9, "new", 0, 6},
                 "aaab",
                 std::string("newaaab\0\0", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut while it was written, or spoilt: the move had not begun, and the file stays as it is.
TEST(MoveFile, ATornOneIsDroppedAndTheFileLeftAsItIs) {
  tavo_test::TempDir dir;
  for (const int cut_to : {0, 10, 20, 25, -1, -2}) {
    WriteMoveFileFor("aaabbbcccddd", kDeleteSecond);
    const fs::path move = kit::MovePath("R.DAT");
    const auto size = static_cast<int>(fs::file_size(move));
    if (cut_to == -2) {
      std::string bytes = tavo_test::ReadFile(move);
      bytes[21] ^= 1;  // a byte of the records
      tavo_test::WriteFile(move, bytes);
    } else {
      fs::resize_file(move, static_cast<std::uintmax_t>(cut_to < 0 ? size + cut_to : cut_to));
    }
    ASSERT_FALSE(kit::FinishMove("R.DAT")) << cut_to;
    EXPECT_EQ(tavo_test::ReadFile("R.DAT"), "aaabbbcccddd") << cut_to;
    EXPECT_FALSE(fs::exists(move)) << cut_to;
  }
}

TEST(MoveFile, IsTheUsersAloneInTheStore) {
  tavo_test::TempDir dir;
  WriteMoveFileFor("aaabbbcccddd", kDeleteSecond);
  EXPECT_EQ(kit::MovePath("R.DAT"), kit::JournalPath("R.DAT").parent_path() / "R.DAT.move");
  struct stat st {};
  ASSERT_EQ(::stat(".history", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(".history/R.DAT.move", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(MoveFile, NoneIsLeftOnceTheMoveIsDone) {
  tavo_test::TempDir dir;
  tavo_test::WriteFile("R.DAT", "aaabbbcccddd");
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_FALSE(kit::DeleteRecord("R.DAT", fd, 2, 4, 3));
  ASSERT_FALSE(kit::InsertRecord("R.DAT", fd, 1, 3, "new"));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), "newaaacccddd");
  EXPECT_FALSE(fs::exists(kit::MovePath("R.DAT")));
}

// A move that could not be finished meanwhile is finished before the next one begins, so the
// next one moves the records as they are meant to be.
TEST(MoveFile, OneLeftOverIsFinishedBeforeTheNextMove) {
  tavo_test::TempDir dir;
  WriteMoveFileFor("aaabbbcccddd", kDeleteSecond);
  tavo_test::WriteFile("R.DAT", "aaacccdddddd");
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_FALSE(kit::DeleteRecord("R.DAT", fd, 1, 3, 3));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), "cccddd");
  EXPECT_FALSE(fs::exists(kit::MovePath("R.DAT")));
}

}  // namespace
