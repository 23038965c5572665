// SPDX-License-Identifier: MIT
#include "kit/console/data_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_dir.h"

namespace {

using tavo_test::TempDir;

TEST(DataLock, ASecondHolderIsRefusedWithTheFirstOnesPidUntilItLetsGo) {
  TempDir dir;
  std::optional<kit::DataLock> first = kit::DataLock::Take("DIALER.DAT");
  try {
    kit::DataLock::Take("DIALER.DAT");
    ADD_FAILURE() << "the second lock was granted";
  } catch (const kit::LockRefused& e) {
    EXPECT_EQ(std::string(e.what()),
              "DIALER.DAT is in use by another program (pid " + std::to_string(::getpid()) + ")");
  }
  first.reset();
  EXPECT_NO_THROW(kit::DataLock::Take("DIALER.DAT"));
}

// Two names for one file meet at one lock, hidden beside the real file.
TEST(DataLock, IsTakenBesideTheRealFileUnderAHiddenName) {
  TempDir dir;
  std::filesystem::create_directory("real");
  tavo_test::WriteFile("real/DIALER.DAT", "");
  std::filesystem::create_symlink("real/DIALER.DAT", "DIALER.DAT");
  const kit::DataLock held = kit::DataLock::Take("DIALER.DAT");
  EXPECT_TRUE(std::filesystem::exists("real/.DIALER.DAT.lock"));
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT.lock"));
  EXPECT_FALSE(std::filesystem::exists(".DIALER.DAT.lock"));
  EXPECT_THROW(kit::DataLock::Take("real/DIALER.DAT"), kit::LockRefused);
}

// One who could make no lock file (a directory they may not write) holds the data file itself;
// one who can make it still meets that hold.
TEST(DataLock, AHoldOnTheDataFileItselfRefusesToo) {
  TempDir dir;
  tavo_test::WriteFile("DIALER.DAT", "");
  const int fd = ::open("DIALER.DAT", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_THROW(kit::DataLock::Take("DIALER.DAT"), kit::LockRefused);
  ::close(fd);
  EXPECT_NO_THROW(kit::DataLock::Take("DIALER.DAT"));
}

// The visible lock file of an earlier version: held, it refuses; left over, it goes.
TEST(DataLock, TheEarlierVisibleLockFileRefusesWhileHeldAndGoesAfter) {
  TempDir dir;
  tavo_test::WriteFile("DIALER.DAT.lock", "4242\n");
  const int fd = ::open("DIALER.DAT.lock", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  try {
    kit::DataLock::Take("DIALER.DAT");
    ADD_FAILURE() << "granted beside an earlier holder";
  } catch (const kit::LockRefused& e) {
    EXPECT_STREQ(e.what(), "DIALER.DAT is in use by another program (pid 4242)");
  }
  ::close(fd);
  const kit::DataLock held = kit::DataLock::Take("DIALER.DAT");
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT.lock"));
}

}  // namespace
