// SPDX-License-Identifier: MIT
// The launcher: its arguments, the data directory it prepares, and the start of a program with
// the token as its only argument, in the data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "launcher/launch.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using launcher::Request;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

// Tests the launcher's steps from the command line to the running program. ParseArguments turns
// the words into one of several request types; the Prepare functions then fill a data directory
// without replacing what it holds, and Exec finally replaces the process with the program. The
// file tests work in a temporary directory and compare contents byte for byte, line ends included.
// Shell scripts stand in for the started programs and write down what they were given.
struct ArgumentCase {
  std::vector<std::string> args;
  std::string program;  // empty: not a start
  std::string data;
};

TEST(ParseArguments, ModuleWordsAndTheDataDirectory) {
  // The module word selects the program, and a table is needed because "check" leads to KASSARIO.
  // A relative data path is kept as typed, and of two --data options the last one counts.
  const ArgumentCase cases[] = {
      {{"phone"}, "TAVOPHON", "/default"},
      {{"edit", "--data", "/d"}, "TAVOEDIT", "/d"},
      {{"check", "--data=rel/d"}, "KASSARIO", "rel/d"},
      {{"calendar", "--data", "/a", "--data", "/b"}, "TAVOCALE", "/b"},
  };
  for (const ArgumentCase& c : cases) {
    const Request r = launcher::ParseArguments(c.args, "/default");
    // Stops the test here if the request is no start, since std::get would throw on any other
    // type.
    ASSERT_TRUE(std::holds_alternative<launcher::Start>(r)) << c.args[0];
    EXPECT_EQ(std::get<launcher::Start>(r).program, c.program);
    EXPECT_EQ(std::get<launcher::Start>(r).data, c.data);
  }
}

TEST(ParseArguments, HelpVersionAndRefusals) {
  const auto parse = [](std::vector<std::string> args) {
    return launcher::ParseArguments(args, "/default");
  };
  EXPECT_TRUE(std::holds_alternative<launcher::ShowHelp>(parse({"--help"})));
  // A request for help wins even after a valid module word.
  EXPECT_TRUE(std::holds_alternative<launcher::ShowHelp>(parse({"phone", "-h"})));
  EXPECT_TRUE(std::holds_alternative<launcher::ShowVersion>(parse({"--version"})));
  // Refused are no words at all, an unknown word, the wrong case, a program's own name, --data
  // without a value or with an empty one, a second word, and options without a module.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"dial"},
                                             {"PHONE"},
                                             {"TAVOPHON"},
                                             {"phone", "--data"},
                                             {"phone", "--data="},
                                             {"phone", "extra"},
                                             {"--data", "/d"}}) {
    const Request r = parse(args);
    EXPECT_TRUE(std::holds_alternative<launcher::Refuse>(r)) << ::testing::PrintToString(args);
  }
}

TEST(PrepareDataDirectory, CreatesItWithAColourConfigAndTheShippedFiles) {
  tavo_test::TempDir dir;
  const fs::path shipped = dir.Path() / "share" / "CATEGORY.IFO";
  fs::create_directories(shipped.parent_path());
  WriteFile(shipped, "shipped list\r\n");
  // Neither "new" nor the directory inside it exists yet, so both levels have to be created.
  const fs::path data = dir.Path() / "new" / "tavorilo";
  // The second shipped file doesn't exist; it must be passed over without an error and without
  // leaving an empty copy.
  launcher::PrepareDataDirectory(data, {shipped, dir.Path() / "share" / "NOT.THERE"});
  EXPECT_EQ(ReadFile(data / "CONFIG.IFO"), "1\r\n1\r\nCOLOR\r\n1\r\n");
  EXPECT_EQ(ReadFile(data / "CATEGORY.IFO"), "shipped list\r\n");
  EXPECT_FALSE(fs::exists(data / "NOT.THERE"));

  // What the directory has already is the user's: never replaced.
  WriteFile(data / "CONFIG.IFO", "MENU\r\n1\r\nB&W\r\n0\r\n");
  WriteFile(data / "CATEGORY.IFO", "own list\r\n");
  launcher::PrepareDataDirectory(data, {shipped});
  EXPECT_EQ(ReadFile(data / "CONFIG.IFO"), "MENU\r\n1\r\nB&W\r\n0\r\n");
  EXPECT_EQ(ReadFile(data / "CATEGORY.IFO"), "own list\r\n");

  // A plain file stands where the directory should be. This is the case that throws, as no data
  // could be kept there.
  WriteFile(dir.Path() / "plain", "");
  EXPECT_THROW(launcher::PrepareDataDirectory(dir.Path() / "plain", {}), std::runtime_error);
}

TEST(PrepareAccount, WritesAFirstMoneyFilOnlyWhenThereIsNone) {
  tavo_test::TempDir dir;
  launcher::PrepareAccount(dir.Path());
  EXPECT_EQ(ReadFile(dir.Path() / "MONEY.FIL"), "CHECKING.DAT\r\nChecking Account\r\n");
  // Differs from the default in both lines, so a second call that wrote the file again would show.
  WriteFile(dir.Path() / "MONEY.FIL", "C:\\ACCT\\BANK.DAT\r\nMine\r\n");
  launcher::PrepareAccount(dir.Path());
  EXPECT_EQ(ReadFile(dir.Path() / "MONEY.FIL"), "C:\\ACCT\\BANK.DAT\r\nMine\r\n");
}

TEST(PrepareForPageEditor, WritesAppDatAndRunsTheTreeProgramInTheDataDirectory) {
  tavo_test::TempDir dir;
  const fs::path tree = dir.Path() / "tavotree";
  // The script notes how many arguments it got and the first of them. It writes to a relative
  // name, so the file turns up in the data directory only if the launcher ran it there.
  WriteFile(tree, "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > CDIRTREE.001\n");
  ::chmod(tree.c_str(), 0755);
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  // An empty result means that there is nothing to tell the user.
  EXPECT_EQ(launcher::PrepareForPageEditor(data, tree), "");
  EXPECT_EQ(ReadFile(data / "APP.DAT"), "\"MENU1.DAT\"\r\n");
  EXPECT_EQ(ReadFile(data / "CDIRTREE.001"), "1|C:CDIRTREE.001|");

  // What is there stays; a tree program that fails leaves a notice, not a failure.
  WriteFile(data / "APP.DAT", "\"OTHER.DAT\"\r\n");
  // Without the listing the tree program is needed again, so the missing one now leads to a
  // notice.
  fs::remove(data / "CDIRTREE.001");
  EXPECT_NE(launcher::PrepareForPageEditor(data, dir.Path() / "missing"), "");
  EXPECT_EQ(ReadFile(data / "APP.DAT"), "\"OTHER.DAT\"\r\n");
  EXPECT_FALSE(fs::exists(data / "CDIRTREE.001"));
  WriteFile(data / "CDIRTREE.001", "C:\\\r\n");
  // The listing is there, so even a missing tree program gives no notice.
  EXPECT_EQ(launcher::PrepareForPageEditor(data, dir.Path() / "missing"), "");
}

// Exec changes the directory and replaces the process: run it in a child.
int ExecInChild(const fs::path& program, const fs::path& data, const fs::path& report) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Returns only when the start failed; on success the program has taken the child's place and
    // the lines below never run.
    const std::string reason = launcher::Exec(program, data, "the token");
    // The child has its own copy of memory, so the reason must go through a file. Leaving with
    // _exit then skips the exit handlers and buffers inherited from the test process.
    WriteFile(report, reason);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A normal end gives the program's exit code; a child ended by a signal gives -1, which matches
  // none of the expected values.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Exec, StartsTheProgramInTheDataDirectoryWithOnlyTheToken) {
  tavo_test::TempDir dir;
  const fs::path program = dir.Path() / "TAVOPHON";
  // Records its own path, the argument count, the arguments and the working directory. "../seen"
  // is relative to the data directory, so it ends up beside it.
  WriteFile(program, "#!/bin/sh\nprintf '%s|' \"$0\" \"$#\" \"$@\" \"$(pwd)\" > ../seen\n");
  ::chmod(program.c_str(), 0755);
  fs::create_directories(dir.Path() / "data");
  EXPECT_EQ(ExecInChild(program, dir.Path() / "data", dir.Path() / "reason"), 0);
  EXPECT_EQ(ReadFile(dir.Path() / "seen"),
            program.string() + "|1|the token|" + (dir.Path() / "data").string() + "|");

  // The child's exit code 1 shows that Exec came back, and the report file then holds its reason.
  EXPECT_EQ(ExecInChild(dir.Path() / "MISSING", dir.Path() / "data", dir.Path() / "reason"), 1);
  EXPECT_NE(ReadFile(dir.Path() / "reason").find("cannot start"), std::string::npos);
  // The program exists this time but the directory doesn't, so the start must end at the change of
  // directory, with a reason of its own.
  EXPECT_EQ(ExecInChild(program, dir.Path() / "nowhere", dir.Path() / "reason"), 1);
  EXPECT_NE(ReadFile(dir.Path() / "reason").find("cannot change into"), std::string::npos);
}

}  // namespace
