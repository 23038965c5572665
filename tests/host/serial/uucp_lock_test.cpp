// UUCP lock files: HDB content, a live owner refusing, a stale lock taken over.
#include "host/serial/uucp_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/temp_dir.h"

namespace {

TEST(UucpLock, NamesDevicesBelowDevWithUnderscores) {
  EXPECT_EQ(host::UucpLock::LockName("/dev/ttyS0"), "ttyS0");
  EXPECT_EQ(host::UucpLock::LockName("/dev/no/such/tty"), "no_such_tty");
  EXPECT_EQ(host::UucpLock::LockName("/elsewhere/ttyV0"), "ttyV0");
}

TEST(UucpLock, HoldsThePidInHdbFormUntilReleased) {
  tavo_test::TempDir dir;
  host::UucpLock lock;
  ASSERT_TRUE(lock.Acquire(dir.Path(), "/dev/ttyS3"));
  char expected[16];
  std::snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(::getpid()));
  EXPECT_EQ(tavo_test::ReadFile(dir.Path() / "LCK..ttyS3"), expected);
  // Our own lock on the same device is not taken twice.
  host::UucpLock second;
  EXPECT_FALSE(second.Acquire(dir.Path(), "/dev/ttyS3"));
  lock.Release();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "LCK..ttyS3"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(UucpLock, LiveOwnerRefusesAndStaleLockIsTakenOver) {
  tavo_test::TempDir dir;
  const auto lock_file = dir.Path() / "LCK..ttyS1";
  tavo_test::WriteFile(lock_file, "         1\n");  // init runs
  host::UucpLock lock;
  EXPECT_FALSE(lock.Acquire(dir.Path(), "/dev/ttyS1"));
  EXPECT_EQ(tavo_test::ReadFile(lock_file), "         1\n");

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a pid that no longer runs
  char stale[16];
  std::snprintf(stale, sizeof stale, "%10d\n", static_cast<int>(child));
  tavo_test::WriteFile(lock_file, stale);
  EXPECT_TRUE(lock.Acquire(dir.Path(), "/dev/ttyS1"));
  EXPECT_NE(tavo_test::ReadFile(lock_file), stale);
}

TEST(UucpLock, MissingLockDirectoryLocksNothing) {
  host::UucpLock lock;
  EXPECT_TRUE(lock.Acquire("/nonexistent-lock-dir", "/dev/ttyS0"));
  EXPECT_TRUE(lock.Path().empty());
}

// A directory we may not write to: our lock cannot be made, but another program's is honoured.
TEST(UucpLock, UnwritableDirectoryStillHonoursALiveLock) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  tavo_test::TempDir dir;
  host::UucpLock lock;
  ::chmod(dir.Path().c_str(), 0555);
  EXPECT_TRUE(lock.Acquire(dir.Path(), "/dev/ttyS2"));
  EXPECT_TRUE(lock.Path().empty());
  ::chmod(dir.Path().c_str(), 0755);
  tavo_test::WriteFile(dir.Path() / "LCK..ttyS2", "         1\n");  // init runs
  ::chmod(dir.Path().c_str(), 0555);
  EXPECT_FALSE(lock.Acquire(dir.Path(), "/dev/ttyS2"));
  ::chmod(dir.Path().c_str(), 0755);
}

}  // namespace
