// SPDX-License-Identifier: MIT
// The kill sweep: each whole-file replace (the register's balance file, a page save, the sort, a
// note deletion) is run in a process of its own and killed at every write, fsync and rename it
// makes, in turn. The next start must find the old file or the new one, whole, and leave no
// temporary in the data directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "checkbook/record.h"
#include "kit/console/numbers.h"
#include "tests/checkbook/checkbook_fixture.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

constexpr const char* kColourConfig = "MENU\r\n1\r\nCOLOR\r\n0\r\n";

// Runs argv in `dir`; the wait status.
int RunIn(const fs::path& dir, const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("../run.out", "w", stdout)) ::_exit(91);  // beside the data directory
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check cannot run under strace
    ::execvp(argv[0], argv.data());
    ::_exit(92);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

std::vector<std::string> Headless(const std::string& program, std::vector<std::string> keys) {
  keys.insert(keys.begin(), {TAVO_RUN_HEADLESS_PATH, program});
  return keys;
}

struct Replace {
  const char* name;
  const char* program;
  std::function<void()> setup;  // in the data directory, the current directory
  std::vector<std::string> keys;
  const char* file;  // the file replaced
  // The file as the next start makes it from the other data files, where a kill between two
  // of their changes leaves them in a state of their own (the register's insert, then the
  // record's fields); none when the file can only be the old or the new.
  std::function<std::string()> mended = nullptr;
  friend void PrintTo(const Replace& c, std::ostream* os) { *os << c.name; }
};

// What a run leaves in the data directory that is neither a data file nor the lock.
std::vector<std::string> Leftovers(const fs::path& dir, const std::vector<std::string>& data) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool known = std::find(data.begin(), data.end(), name) != data.end();
    if (!known && name != ".history" && !name.ends_with(".lock")) left.push_back(name);
  }
  return left;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

class KillSweep : public ::testing::TestWithParam<Replace> {
 protected:
  void Fresh() {
    fs::remove_all(data_);
    fs::create_directory(data_);
    fs::current_path(data_);
    GetParam().setup();
    fs::current_path(dir_.Path());
  }
  tavo_test::TempDir dir_;
  fs::path data_ = dir_.Path() / "data";
};

TEST_P(KillSweep, EveryKillPointLeavesTheOldFileOrTheNewAndNoTemporary) {
  const Replace& c = GetParam();
  Fresh();
  const std::string before = ReadFile(data_ / c.file);
  const std::vector<std::string> data_files = Names(data_);
  ASSERT_EQ(RunIn(data_, Headless(c.program, c.keys)), 0);
  const std::string after = ReadFile(data_ / c.file);
  ASSERT_NE(after, before);
  int points = 0, old_file = 0, new_file = 0;
  for (const char* call : {"write", "fsync", "rename"}) {
    for (int n = 1;; ++n) {
      Fresh();
      const std::string inject =
          std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n);
      std::vector<std::string> traced{"strace", "-qq",
                                      "-o",     (dir_.Path() / "trace").string(),
                                      "-e",     std::string("trace=") + call,
                                      "-e",     inject};
      for (const std::string& a : Headless(c.program, c.keys)) traced.push_back(a);
      const int status = RunIn(data_, traced);
      if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << call << " " << n;
        break;  // the run made fewer such calls: every point was tried
      }
      ++points;
      ASSERT_EQ(RunIn(data_, Headless(c.program, {"Esc"})), 0) << call << " " << n;
      const std::string now = ReadFile(data_ / c.file);
      EXPECT_TRUE(now == before || now == after || (c.mended && now == c.mended()))
          << call << " " << n;
      old_file += now == before;
      new_file += now == after;
      EXPECT_EQ(Leftovers(data_, data_files), std::vector<std::string>{}) << call << " " << n;
    }
  }
  EXPECT_GT(points, 0);
  std::printf("%s: %d kill points, then the old file %d times and the new %d times\n", c.name,
              points, old_file, new_file);
}

INSTANTIATE_TEST_SUITE_P(
    WholeFileReplaces, KillSweep,
    ::testing::Values(
        Replace{"BalanceFile",
                "checkbook",
                [] {
                  WriteFile("CONFIG.IFO", kColourConfig);
                  WriteFile("CATEGORY.IFO", checkbook_test::CategoryFile());
                  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
                  WriteFile("BANK.DAT", checkbook_test::NumberedRegister(3));
                  WriteFile("BANK.BAL",
                            " 3 \r\n");  // the last balance, so the start finds it whole
                },
                {"I", "D", "Enter", "P", "a", "y", "Enter", "A", "1", "0", "Enter", "Esc"},
                "BANK.BAL",
                [] {
                  const std::string bank = ReadFile("data/BANK.DAT");
                  float balance = 0;
                  for (std::size_t at = 0; at + checkbook::kRecordSize <= bank.size();
                       at += checkbook::kRecordSize)
                    balance +=
                        checkbook::Record::Parse(bank.substr(at, checkbook::kRecordSize)).amount;
                  return kit::QuotedLine({static_cast<double>(balance)}) + "\r\n";
                }},
        Replace{"PageSave",
                "pageedit",
                [] {
                  WriteFile("CONFIG.IFO", kColourConfig);
                  WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
                  WriteFile("MENU1.DAT", "\"Office\"\r\n");
                  // The editor completes a short page at its start: the sweep begins from that.
                  ASSERT_EQ(RunIn(".", Headless("pageedit", {"Esc"})), 0);
                },
                {"Down", "Down", "Down", "Enter", "AltC", "H", "o", "m", "e", "Enter", "Esc"},
                "MENU1.DAT"},
        Replace{"Sort",
                "phone",
                [] {
                  WriteFile("CONFIG.IFO", kColourConfig);
                  std::string bytes;
                  for (int i = 30; i >= 1; --i)
                    bytes += phone_test::Record("Name " + std::to_string(100 + i));
                  WriteFile("DIALER.DAT", bytes);
                },
                {"S", "Enter", "Esc"},
                "DIALER.DAT"},
        Replace{"NoteDeletion",
                "calendar",
                [] {
                  WriteFile("CONFIG.IFO", kColourConfig);
                  WriteFile("TAVOCALE.DAT",
                            "\xFE"
                            "01-01-2024    1 \r\none\r\n\xFE"
                            "01-02-2024    1 \r\ntwo\r\n\xFE"
                            "01-03-2024    0 \r\n");
                },
                {"a", "Enter", "d", "Enter", "Esc"},
                "TAVOCALE.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
