// SPDX-License-Identifier: MIT
#include "host/commands/command_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/headless/headless.h"
#include "kit/console/command.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::TestMachine;
using tavo_test::WriteFile;

// Runs real child processes through the machine's command runner and checks their arguments, exit
// codes and failures. The fixture puts a small shell script in its own directory and hands that
// directory to the runner, along with hooks that record when the terminal is suspended and
// resumed. The script leaves its arguments in a file, which the tests read back.
struct Commands : ::testing::Test {
  Commands() {
    // A stand-in tree program that writes its arguments, one a line, to ARGS.TXT.
    WriteFile(bin / "tavotree",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > ARGS.TXT\n");
    ::chmod((bin / "tavotree").c_str(), 0755);
    t.machine.SetCommandRunner(std::make_unique<host::SpawnRunner>(
        host::TerminalHooks{[this] { log += "suspend,"; }, [this] { log += "resume,"; }}, bin));
  }
  TempDir dir;
  // Members are initialised in declaration order, so dir must stay above this one, whose
  // initialiser uses it.
  fs::path bin = [this] {
    fs::create_directory(dir.Path() / "bin");
    return dir.Path() / "bin";
  }();
  TestMachine t;
  std::string log;
};

TEST_F(Commands, TheTreeProgramIsFoundBesideUsAndArgumentsPassUntouched) {
  // The upper-case name finds the lower-case file, and the shell characters must arrive
  // unexpanded.
  EXPECT_EQ(kit::RunCommand(t.k, "TAVOTREE", {"A:DIRFILE1.DAT", "a;b $(x) *"}), 0);
  EXPECT_EQ(ReadFile("ARGS.TXT"), "A:DIRFILE1.DAT\na;b $(x) *\n");
  EXPECT_EQ(log, "suspend,resume,");
}

TEST_F(Commands, ExitCodesComeBackAndAMissingProgramIsReportedOnTheScreen) {
  EXPECT_EQ(kit::RunCommand(t.k, "false", {}), 1);
  // -1 marks a program that could not be started, apart from an exit code such as the 1 above.
  EXPECT_EQ(kit::RunCommand(t.k, "no-such-program-here", {}), -1);
  EXPECT_EQ(host::ScreenRow(t.machine, 1).substr(0, 24), "Bad command or file name");
  fs::remove(bin / "tavotree");
  EXPECT_EQ(kit::RunCommand(t.k, "tavotree", {"C:X"}), -1);
  EXPECT_FALSE(fs::exists("ARGS.TXT"));
}

TEST(CommandsWithoutInterpreter, FailThroughThePolicy) {
  // No command runner is set here, so the call has to throw.
  TestMachine t;
  EXPECT_THROW(kit::RunCommand(t.k, "TAVOTREE", {}), kit::ServiceError);
}

}  // namespace
