// SPDX-License-Identifier: MIT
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
// The checks of an unwritable lock directory: 0 when all hold, else the number of the first that
// failed. Root writes anywhere, so under root they run in a child that became nobody.
int UnwritableDirectoryChecks(const std::filesystem::path& dir) {
  host::UucpLock lock;
  ::chmod(dir.c_str(), 0555);
  if (!lock.Acquire(dir, "/dev/ttyS2")) return 1;  // nobody to agree with: opens unlocked
  if (!lock.Path().empty()) return 2;
  ::chmod(dir.c_str(), 0755);
  tavo_test::WriteFile(dir / "LCK..ttyS2", "         1\n");  // init runs
  ::chmod(dir.c_str(), 0555);
  const bool refused = !lock.Acquire(dir, "/dev/ttyS2");
  ::chmod(dir.c_str(), 0755);
  return refused ? 0 : 3;
}

TEST(UucpLock, UnwritableDirectoryStillHonoursALiveLock) {
  tavo_test::TempDir dir;
  if (::geteuid() != 0) {
    EXPECT_EQ(UnwritableDirectoryChecks(dir.Path()), 0);
    return;
  }
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    ::_exit(UnwritableDirectoryChecks(dir.Path()));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
