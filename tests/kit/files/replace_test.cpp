// SPDX-License-Identifier: MIT
// The whole-file replace and the recovery at start, on the real file system.
#include "kit/files/replace.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::WriteFile;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

mode_t Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(FileReplace, KeepsTheModeAndReplacesTheFileASymlinkNames) {
  TempDir dir;
  fs::create_directory("real");
  WriteFile("real/DIALER.DAT", "old");
  ::chmod("real/DIALER.DAT", 0600);
  fs::create_symlink("real/DIALER.DAT", "DIALER.DAT");
  ASSERT_FALSE(kit::ReplaceFile("DIALER.DAT", "new", "temp.tmp"));
  EXPECT_TRUE(fs::is_symlink("DIALER.DAT"));
  EXPECT_EQ(ReadFile("real/DIALER.DAT"), "new");
  EXPECT_EQ(Mode("real/DIALER.DAT"), 0600u);
  // The work file was made beside the real file and is gone again.
  EXPECT_EQ(Names("real"), (std::set<std::string>{"DIALER.DAT"}));
  EXPECT_EQ(Names("."), (std::set<std::string>{"DIALER.DAT", "real"}));
}

TEST(FileReplace, AnUnfinishedReplaceLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteFile("MODEM.DAT", "old");
  {
    kit::FileReplace r;
    ASSERT_FALSE(r.Begin("MODEM.DAT"));
    ASSERT_FALSE(r.Write("half"));
    EXPECT_EQ(Names(".").size(), 2u);  // the hidden temporary beside it
  }
  EXPECT_EQ(ReadFile("MODEM.DAT"), "old");
  EXPECT_EQ(Names("."), (std::set<std::string>{"MODEM.DAT"}));
}

TEST(FileReplace, RefusesADirectoryAndANewFileTakesTheUmask) {
  TempDir dir;
  fs::create_directory("MODEM.DAT");
  EXPECT_EQ(kit::ReplaceFile("MODEM.DAT", "x").value(), EISDIR);
  const mode_t old = ::umask(027);
  EXPECT_FALSE(kit::ReplaceFile("NEW.DAT", "x"));
  ::umask(old);
  EXPECT_EQ(Mode("NEW.DAT"), 0640u);
}

// A disk that fills up while the temporary is written: a real small tmpfs, which needs root.
TEST(FileReplace, AFullDiskKeepsTheOldFile) {
  TempDir dir;
  fs::create_directory("disk");
  if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount";
  WriteFile("disk/BIG.DAT", std::string(40 * 1024, 'o'));
  EXPECT_EQ(kit::ReplaceFile("disk/BIG.DAT", std::string(40 * 1024, 'n'), "temp.tmp").value(),
            ENOSPC);
  EXPECT_EQ(ReadFile("disk/BIG.DAT"), std::string(40 * 1024, 'o'));
  EXPECT_EQ(Names("disk"), (std::set<std::string>{"BIG.DAT"}));
  ::umount("disk");
}

struct Leftover {
  const char* name;
  std::set<std::string> before;
  std::set<std::string> after;
  const char* target_after;  // DIALER.DAT's content afterwards
};

class Recovery : public ::testing::TestWithParam<Leftover> {};

TEST_P(Recovery, PutsRightWhatAnInterruptedReplaceLeft) {
  TempDir dir;
  for (const std::string& name : GetParam().before) WriteFile(name, name);
  ASSERT_FALSE(kit::RecoverReplace("DIALER.DAT", "temp.tmp"));
  EXPECT_EQ(Names("."), GetParam().after);
  EXPECT_EQ(ReadFile("DIALER.DAT"), GetParam().target_after);
}

INSTANTIATE_TEST_SUITE_P(
    AtStart, Recovery,
    ::testing::Values(
        Leftover{"WorkFileBesideTheTargetGoes",
                 {"DIALER.DAT", "temp.tmp"},
                 {"DIALER.DAT"},
                 "DIALER.DAT"},
        Leftover{"WorkFileWithoutTargetComesBack", {"temp.tmp"}, {"DIALER.DAT"}, "temp.tmp"},
        Leftover{"HiddenTemporariesGo",
                 {"DIALER.DAT", ".DIALER.DAT.aB3xYz", ".MODEM.DAT.aB3xYz", ".DIALER.DAT.long-one"},
                 {"DIALER.DAT", ".MODEM.DAT.aB3xYz", ".DIALER.DAT.long-one"},
                 "DIALER.DAT"},
        Leftover{"NothingLeftChangesNothing", {"DIALER.DAT"}, {"DIALER.DAT"}, "DIALER.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
