// SPDX-License-Identifier: MIT
// The stand-in directory-tree program: the walk on a temporary drive tree, and the program's
// command line, file and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tavotree/tree_walk.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class TreeTest : public ::testing::Test {
 protected:
  // Only Games, util and util/edit can be listed. The name longdirectoryname has more than eight
  // characters, which also hides inner below it, and two.dots.d has more than one dot. The text
  // file and the links must not show up either.
  TreeTest() {
    root = dir.Path() / "drive";
    fs::create_directories(root / "util" / "edit");
    fs::create_directories(root / "Games");
    fs::create_directories(root / "longdirectoryname" / "inner");
    fs::create_directories(root / "two.dots.d");
    tavo_test::WriteFile(root / "util" / "file.txt", "x");
    fs::create_directory_symlink(root, root / "loop");  // a link back up: never followed
    fs::create_directory_symlink(root / "util", root / "ulink");
  }
  tavo_test::TempDir dir;
  fs::path root;
};

TEST_F(TreeTest, ListsTheRootFirstThenEachDirectoryBeforeItsSubdirectoriesIn83FormOnly) {
  EXPECT_EQ(tavotree::DirectoryLines('D', root),
            (std::vector<std::string>{"D:\\", "D:\\GAMES", "D:\\UTIL", "D:\\UTIL\\EDIT"}));
}

TEST_F(TreeTest, AMissingRootListsNothing) {
  EXPECT_TRUE(tavotree::DirectoryLines('D', root / "missing").empty());
}

// The assignment in front of the command sets the configuration directory for that one process.
// The argument goes to the shell unquoted, so it must not hold blanks or shell characters.
// std::system returns a wait status, from which the exit code has to be extracted; -1 stands for a
// program that did not exit normally.
int RunTree(const fs::path& config, const std::string& arg) {
  const std::string command =
      "XDG_CONFIG_HOME='" + config.string() + "' '" TAVOTREE_EXE "' " + arg + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TreeTest, TheProgramWritesTheListWithLineEndsInTheCurrentDirectory) {
  const fs::path config = dir.Path() / "config";
  fs::create_directories(config / "tavorilo");
  tavo_test::WriteFile(config / "tavorilo" / "tavo.ini", "[drives]\nD = " + root.string() + "\n");
  // The argument is a drive letter, in either case, and the name of the list file. That file lands
  // in the current directory, not on the drive.
  EXPECT_EQ(RunTree(config, "d:DIRFILE1.DAT"), 0);
  EXPECT_EQ(tavo_test::ReadFile("DIRFILE1.DAT"),
            "D:\\\r\nD:\\GAMES\r\nD:\\UTIL\r\nD:\\UTIL\\EDIT\r\n");
  // A drive that is not mapped writes nothing and fails.
  EXPECT_NE(RunTree(config, "E:OTHER.DAT"), 0);
  EXPECT_FALSE(fs::exists("OTHER.DAT"));
  EXPECT_NE(RunTree(config, "nonsense"), 0);
}

}  // namespace
