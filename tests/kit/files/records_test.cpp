// SPDX-License-Identifier: MIT
// Deleting and inserting a record: the later ones move, and the file holds the live records
// and no copy left over, at once.
#include "kit/files/records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// Records are counted from 1, and after is the whole file expected once that one is gone from
// aaabbbcccddd.
struct DeleteCase {
  std::uint64_t record;
  const char* after;
};

class RecordDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(RecordDelete, LeavesTheOtherRecordsInOrderAndNoStaleCopy) {
  tavo_test::TempDir dir;
  tavo_test::WriteFile("R.DAT", "aaabbbcccddd");
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_GE(fd, 0);
  // Four records of three bytes. Deleting record 2 moves bytes 6 to 11 down to offset 3, and the
  // file must then shrink from 12 bytes to 9. Without that cut it would read aaacccdddddd, which
  // the comparison of the whole content catches.
  EXPECT_FALSE(kit::DeleteRecord("R.DAT", fd, GetParam().record, 4, 3));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), GetParam().after);
}

// Record 1 makes all the others move, record 2 only those behind it, and record 4 none: there the
// cut alone does the work.
INSTANTIATE_TEST_SUITE_P(Records, RecordDelete,
                         ::testing::Values(DeleteCase{1, "bbbcccddd"}, DeleteCase{2, "aaacccddd"},
                                           DeleteCase{4, "aaabbbccc"}),
                         [](const auto& info) {
                           return "Record" + std::to_string(info.param.record);
                         });

TEST(RecordDeleteLarge, MovesATailLongerThanOneBlock) {
  tavo_test::TempDir dir;
  std::string bytes;
  // Neighbouring records hold different letters, so one that is lost, doubled or shifted by a
  // place changes the content. The file comes to 2,920,000 bytes, of which all but the first 73
  // have to move.
  for (int i = 0; i < 40000; ++i) bytes += std::string(73, static_cast<char>('A' + i % 26));
  tavo_test::WriteFile("R.DAT", bytes);
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_FALSE(kit::DeleteRecord("R.DAT", fd, 1, 40000, 73));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), bytes.substr(73));
}

TEST(RecordDeleteLarge, RefusesARecordOutsideTheCount) {
  // With three records the valid numbers are 1 to 3. The descriptor is -1, so EINVAL also shows
  // that the range is checked before the file is used: a system call on -1 would give EBADF.
  EXPECT_EQ(kit::DeleteRecord("R.DAT", -1, 0, 3, 73).value(), EINVAL);
  EXPECT_EQ(kit::DeleteRecord("R.DAT", -1, 4, 3, 73).value(), EINVAL);
}

struct InsertCase {
  const char* name;
  std::string before;
  std::uint64_t record;
  std::string after;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(RecordInsert, MovesTheLaterRecordsUpAndPutsTheNewOneIn) {
  tavo_test::TempDir dir;
  const InsertCase& c = GetParam();
  tavo_test::WriteFile("R.DAT", c.before);
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_GE(fd, 0);
  // Rounded up, so that a short last record counts: 4 bytes give 2 records, 9 give 3 and an empty
  // file gives 0.
  const std::uint64_t count = (c.before.size() + 2) / 3;
  // No record size is passed as it is for a delete; the length of the new entry, here 3, serves as
  // the size.
  EXPECT_FALSE(kit::InsertRecord("R.DAT", fd, c.record, count, "new"));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), c.after);
}

// A place may be one past the count, which appends: place 4 of three records, or place 1 of an
// empty file.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordInsert,
    ::testing::Values(InsertCase{"First", "aaabbbccc", 1, "newaaabbbccc"},
                      InsertCase{"Middle", "aaabbbccc", 2, "aaanewbbbccc"},
                      InsertCase{"AtTheEnd", "aaabbbccc", 4, "aaabbbcccnew"},
                      InsertCase{"IntoAnEmptyFile", "", 1, "new"},
                      // A short last record counts as one, and moves up filled with zero bytes.
                      InsertCase{"ShortLastRecord", "aaab", 1, std::string("newaaab\0\0", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordInsertLarge, MovesATailLongerThanOneBlock) {
  tavo_test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += std::string(73, static_cast<char>('A' + i % 26));
  tavo_test::WriteFile("R.DAT", bytes);
  const int fd = ::open("R.DAT", O_RDWR);
  // Zero bytes occur in none of the lettered records, so the new entry can't be mistaken for a
  // copy of a neighbour.
  const std::string entry(73, '\0');
  ASSERT_FALSE(kit::InsertRecord("R.DAT", fd, 2, 40000, entry));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), bytes.substr(0, 73) + entry + bytes.substr(73));
}

// No room for one more record: whether records had to move or not, the file stays as it was.
TEST(RecordInsertLarge, AFileThatCannotGrowStaysAsItWas) {
  tavo_test::TempDir dir;
  for (std::uint64_t record : {1, 2, 4}) {
    tavo_test::WriteFile("R.DAT", "aaabbbccc");
    const int fd = ::open("R.DAT", O_RDWR);
    {
      // The file has 9 bytes and needs 12. A write may thus get one byte in before it fails, and
      // that byte must not remain in the file.
      const tavo_test::FileSizeLimit room(10);  // one byte more than there is
      EXPECT_EQ(kit::InsertRecord("R.DAT", fd, record, 3, "new").value(), EFBIG) << record;
    }
    ::close(fd);
    EXPECT_EQ(tavo_test::ReadFile("R.DAT"), "aaabbbccc") << record;
  }
}

TEST(RecordInsertLarge, RefusesAPlaceOutsideTheCount) {
  // Places 1 to 4 are valid for three records, so 0 and 5 are refused. An empty entry is refused
  // even at a valid place, since it would mean records of no length.
  EXPECT_EQ(kit::InsertRecord("R.DAT", -1, 0, 3, "new").value(), EINVAL);
  EXPECT_EQ(kit::InsertRecord("R.DAT", -1, 5, 3, "new").value(), EINVAL);
  EXPECT_EQ(kit::InsertRecord("R.DAT", -1, 1, 3, "").value(), EINVAL);
}

}  // namespace
