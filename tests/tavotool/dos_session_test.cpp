// SPDX-License-Identifier: MIT
// The machine tavotool runs the programs' file code on: nobody types there, so a wait for a key
// ends the command instead of hanging, and a wait for time is a wait on the real clock.
#include "tavotool/dos_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "kit/console/keyboard.h"
#include "kit/dosfile/dosfile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Session : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1); }
  void TearDown() override { fs::current_path(cwd); }
  tavo_test::TempDir dir;
  fs::path cwd = fs::current_path();
};

TEST_F(Session, AWaitForAKeyEndsTheCommand) {
  tavotool::DosSession dos(dir.Path());
  EXPECT_THROW(kit::WaitKey(dos.K()), std::runtime_error);
}

TEST_F(Session, ATickDelayLastsItsTicks) {
  tavotool::DosSession dos(dir.Path());
  const auto start = std::chrono::steady_clock::now();
  kit::TickDelay(dos.K(), 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(54));
}

}  // namespace
