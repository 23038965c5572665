// SPDX-License-Identifier: MIT
// The whole-file replace and the recovery at start, on the real file system.
#include "kit/files/replace.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "kit/files/regular_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::WriteFile;

// Includes hidden names, so a leftover temporary cannot go unseen. A set makes the comparison
// independent of directory order.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Keeps the permission bits and drops the file type, so the result compares directly with an octal
// mode.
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
  // The third argument names the work file to write before the swap.
  ASSERT_FALSE(kit::ReplaceFile("DIALER.DAT", "new", "temp.tmp"));
  // Renaming the work file onto the link itself would have turned the link into a plain file and
  // left the real one old.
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
    // The inner scope matters: r is destroyed without having been finished, and that is what must
    // remove the temporary.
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
  // The umask belongs to the whole process, so it is put back right after the call. A new file
  // gets 0666 without the bits of 027, which is 0640.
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
  // The old 40 KiB and the new 40 KiB cannot both fit into 64 KiB, so writing the work file runs
  // out of space while the old file is still there.
  WriteFile("disk/BIG.DAT", std::string(40 * 1024, 'o'));
  EXPECT_EQ(kit::ReplaceFile("disk/BIG.DAT", std::string(40 * 1024, 'n'), "temp.tmp").value(),
            ENOSPC);
  EXPECT_EQ(ReadFile("disk/BIG.DAT"), std::string(40 * 1024, 'o'));
  EXPECT_EQ(Names("disk"), (std::set<std::string>{"BIG.DAT"}));
  ::umount("disk");
}

// The names in the history store's folder for DIALER.DAT, without the stamp they were kept with.
std::set<std::string> Kept() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(".history/kept/DIALER.DAT", ec)) {
    const std::string name = e.path().filename().string();
    names.insert(name.substr(name.find('.') + 1));
  }
  return names;
}

struct Leftover {
  const char* name;
  std::map<std::string, std::string> before;  // name and content
  std::set<std::string> after;
  const char* target_after;  // DIALER.DAT's content afterwards
  std::set<std::string> kept;
};

class Recovery : public ::testing::TestWithParam<Leftover> {};

TEST_P(Recovery, PutsRightWhatAnInterruptedReplaceLeft) {
  TempDir dir;
  for (const auto& [name, content] : GetParam().before) WriteFile(name, content);
  ASSERT_FALSE(kit::RecoverReplace("DIALER.DAT", "temp.tmp"));
  EXPECT_EQ(Names("."), GetParam().after);
  EXPECT_EQ(ReadFile("DIALER.DAT"), GetParam().target_after);
  EXPECT_EQ(Kept(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    AtStart, Recovery,
    ::testing::Values(
        // It may be the only whole copy (an order that renamed the target to the work file
        // first): kept where the user can find it, never deleted.
        Leftover{"WorkFileThatDiffersIsKept",
                 {{"DIALER.DAT", "new"}, {"temp.tmp", "old, whole"}},
                 {"DIALER.DAT", ".history"},
                 "new",
                 {"temp.tmp"}},
        Leftover{"WorkFileWithTheSameBytesGoes",
                 {{"DIALER.DAT", "same"}, {"temp.tmp", "same"}},
                 {"DIALER.DAT"},
                 "same",
                 {}},
        Leftover{"WorkFileWithoutTargetComesBack",
                 {{"temp.tmp", "only copy"}},
                 {"DIALER.DAT"},
                 "only copy",
                 {}},
        Leftover{"HiddenTemporariesGo",
                 {{"DIALER.DAT", "d"},
                  {".DIALER.DAT.aB3xYz", "half"},
                  {".MODEM.DAT.aB3xYz", "m"},
                  {".DIALER.DAT.long-one", "l"},
                  {".DIALER.DAT.lock", "1\n"}},
                 {"DIALER.DAT", ".MODEM.DAT.aB3xYz", ".DIALER.DAT.long-one", ".DIALER.DAT.lock"},
                 "d",
                 {}},
        Leftover{"NothingLeftChangesNothing", {{"DIALER.DAT", "d"}}, {"DIALER.DAT"}, "d", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recovery, LeftoversOfTwoInterruptedRunsAreBothKept) {
  TempDir dir;
  WriteFile("DIALER.DAT", "new");
  for (const char* content : {"first", "second"}) {
    WriteFile("temp.tmp", content);
    ASSERT_FALSE(kit::RecoverReplace("DIALER.DAT", "temp.tmp"));
  }
  std::multiset<std::string> contents;
  for (const auto& e : fs::directory_iterator(".history/kept/DIALER.DAT"))
    contents.insert(ReadFile(e.path()));
  EXPECT_EQ(contents, (std::multiset<std::string>{"first", "second"}));
}

// What is no regular file is refused before anything is written: a loop of links would become a
// file, a device node or a FIFO would be swapped for one. Each stays as it was.
struct NotAFile {
  const char* name;
  std::function<void()> make;  // makes MODEM.DAT
  int error;                   // errno, or 0 for kit::NotRegularFile
  friend void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }
};

class NoRegularTarget : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NoRegularTarget, IsRefusedAndLeftAsItWas) {
  TempDir dir;
  GetParam().make();
  if (IsSkipped() || HasFatalFailure()) return;
  struct stat before {};
  ASSERT_EQ(::lstat("MODEM.DAT", &before), 0);
  const std::error_code ec = kit::ReplaceFile("MODEM.DAT", "2\r\n", "temp.tmp");
  if (GetParam().error)
    EXPECT_EQ(ec, std::error_code(GetParam().error, std::generic_category()));
  else
    EXPECT_EQ(ec, kit::NotRegularFile());
  struct stat after {};
  ASSERT_EQ(::lstat("MODEM.DAT", &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_FALSE(fs::exists("temp.tmp"));
  // Nor does the recovery at start turn a loop into a file.
  EXPECT_EQ(kit::RecoverReplace("MODEM.DAT", "temp.tmp").value(),
            GetParam().error == ELOOP ? ELOOP : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replace, NoRegularTarget,
    ::testing::Values(NotAFile{"SelfLoop", [] { fs::create_symlink("MODEM.DAT", "MODEM.DAT"); },
                               ELOOP},
                      NotAFile{"TwoLinkLoop",
                               [] {
                                 fs::create_symlink("MODEM.LNK", "MODEM.DAT");
                                 fs::create_symlink("MODEM.DAT", "MODEM.LNK");
                               },
                               ELOOP},
                      NotAFile{"Fifo", [] { ASSERT_EQ(::mkfifo("MODEM.DAT", 0644), 0); }, 0},
                      NotAFile{"LinkToAFifo",
                               [] {
                                 ASSERT_EQ(::mkfifo("pipe", 0644), 0);
                                 fs::create_symlink("pipe", "MODEM.DAT");
                               },
                               0},
                      // The null device's numbers, made here: never the system's own node.
                      NotAFile{"DeviceNode",
                               [] {
                                 if (::mknod("MODEM.DAT", S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                                   GTEST_SKIP() << "mknod needs root";
                               },
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
