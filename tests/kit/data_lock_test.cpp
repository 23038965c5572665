// SPDX-License-Identifier: MIT
#include "kit/console/data_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
