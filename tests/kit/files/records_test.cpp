// Deleting a record: the later ones move down and the file ends at the live count at once.
#include "kit/files/records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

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
  EXPECT_FALSE(kit::DeleteRecord(fd, GetParam().record, 4, 3));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordDelete,
                         ::testing::Values(DeleteCase{1, "bbbcccddd"}, DeleteCase{2, "aaacccddd"},
                                           DeleteCase{4, "aaabbbccc"}));

TEST(RecordDeleteLarge, MovesATailLongerThanOneBlock) {
  tavo_test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += std::string(73, static_cast<char>('A' + i % 26));
  tavo_test::WriteFile("R.DAT", bytes);
  const int fd = ::open("R.DAT", O_RDWR);
  ASSERT_FALSE(kit::DeleteRecord(fd, 1, 40000, 73));
  ::close(fd);
  EXPECT_EQ(tavo_test::ReadFile("R.DAT"), bytes.substr(73));
}

TEST(RecordDeleteLarge, RefusesARecordOutsideTheCount) {
  EXPECT_EQ(kit::DeleteRecord(-1, 0, 3, 73).value(), EINVAL);
  EXPECT_EQ(kit::DeleteRecord(-1, 4, 3, 73).value(), EINVAL);
}

}  // namespace
