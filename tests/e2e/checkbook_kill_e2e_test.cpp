// SPDX-License-Identifier: MIT
// Kills in real processes at every write of a change to the register, and between the files of
// a tavotool import: wherever the kill lands, the next start shows balances that are the running
// sums of the amounts, and the balance file holds the last.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kRecord = 60, kAmountAt = 52, kBalanceAt = 56;

float SingleAt(const std::string& bytes, std::size_t at) {
  float f;
  std::memcpy(&f, bytes.data() + at, sizeof f);
  return f;
}

// Five deposits of 10 with their balances, and the balance file that goes with them.
std::string FiveDeposits() {
  std::string bytes;
  for (int i = 1; i <= 5; ++i) {
    std::string r = "Deposit 01-02-24" + std::string(26, ' ') + " Salary  " + " ";
    const float amount = 10, balance = 10.0f * static_cast<float>(i);
    r.append(reinterpret_cast<const char*>(&amount), 4);
    r.append(reinterpret_cast<const char*>(&balance), 4);
    bytes += r;
  }
  return bytes;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a run under strace did: killed at its injected signal, or ended by itself.
enum class Outcome { kKilled, kEnded, kOther };
Outcome OutcomeOf(int status) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Outcome::kKilled;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::kEnded;
  return Outcome::kOther;
}

// Runs argv with the environment `env` and its output to `log`; its wait status.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const fs::path& log) {
  const auto pointers = [](const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> args = pointers(argv), envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A run of the checkbook under strace: waits for the screen end as soon as strace's trace says
// the injected kill landed.
struct TracedRun {
  VtermSession& s;
  fs::path trace;
  bool Killed() const { return ReadAll(trace).find("killed by SIGKILL") != std::string::npos; }
  // The text shows on the row, the run still alive.
  bool Shows(int row, const std::string& text) {
    return s.WaitUntil([&] { return s.RowText(row).find(text) != std::string::npos || Killed(); },
                       5s) &&
           !Killed();
  }
};

// The user's change, typed once the register shows, up to where it shows done (then Esc).
using Change = std::function<void(TracedRun&)>;

// From the type menu to the amount: a deposit of 7 with the first category.
bool EnterDepositOfSeven(TracedRun& r) {
  if (!r.Shows(6, "Transaction Type")) return false;
  r.s.Char('d');
  if (!r.Shows(23, "Enter the transaction date:")) return false;
  r.s.Key(VTERM_KEY_ENTER);
  if (!r.Shows(23, "Enter a memo:[")) return false;
  r.s.Key(VTERM_KEY_ENTER);
  if (!r.Shows(5, "Salary and Wages")) return false;
  r.s.Char('a');
  if (!r.Shows(23, "Enter the amount: $")) return false;
  r.s.Char('7');
  r.s.Key(VTERM_KEY_ENTER);
  return true;
}
void OnRecordFour(TracedRun& r, char command) {
  r.s.Key(VTERM_KEY_UP);
  r.s.Key(VTERM_KEY_UP);
  r.s.Char(static_cast<char32_t>(command));
}

const Change kChangeRecordFour = [](TracedRun& r) {
  OnRecordFour(r, 'c');
  if (EnterDepositOfSeven(r) && r.Shows(11, "47.00")) r.s.Key(VTERM_KEY_ESCAPE);
};
const Change kInsertBeforeRecordFour = [](TracedRun& r) {
  OnRecordFour(r, 'i');
  if (EnterDepositOfSeven(r) && r.Shows(12, "57.00")) r.s.Key(VTERM_KEY_ESCAPE);
};
const Change kDeleteRecordFour = [](TracedRun& r) {
  OnRecordFour(r, 'd');
  if (!r.Shows(23, "Are you sure")) return;
  r.s.Char('y');
  r.s.Key(VTERM_KEY_ENTER);
  if (r.Shows(10, "40.00")) r.s.Key(VTERM_KEY_ESCAPE);
};

class CheckbookKills : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config", "home"}) fs::create_directories(root_ / d);
    if (Spawn({TAVO_STRACE_PATH, "-qq", "-o", (root_ / "trace").string(), "true"}, Env(),
              root_ / "log") != 0)
      GTEST_SKIP() << "strace cannot trace here: " << ReadAll(root_ / "log");
  }
  fs::path Data() const { return root_ / "data"; }
  void FreshData() {
    fs::remove(root_ / "trace");  // a kill of the run before must not count for this one
    fs::remove_all(Data());
    fs::create_directories(Data());
    Write("MONEY.FIL", "BANK.DAT\r\nHousehold\r\n");
    Write("CONFIG.IFO", "1\r\n1\r\nCOLOR\r\n1\r\n");
    Write("BANK.DAT", FiveDeposits());
    Write("BANK.BAL", "50\r\n");
    fs::copy_file(TAVO_CATEGORY_IFO, Data() / "CATEGORY.IFO");
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Data() / name, std::ios::binary) << bytes;
  }
  // Under strace the leak check of a sanitizer build cannot run; it is off in every run here.
  std::vector<std::string> Env() const {
    return {"TERM=xterm-256color",
            "LANG=C.UTF-8",
            "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(),
            "PATH=/usr/bin:/bin",
            "ASAN_OPTIONS=detect_leaks=0"};
  }
  // strace's arguments that kill the run at the nth of `calls` (on `path` only, when given).
  std::vector<std::string> KillAt(const std::string& calls, int nth, const fs::path& path) {
    std::vector<std::string> argv{
        TAVO_STRACE_PATH,
        "-f",
        "-q",
        "-o",
        (root_ / "trace").string(),
        "-e",
        "trace=" + calls,
        "-e",
        "inject=" + calls + ":signal=SIGKILL:when=" + std::to_string(nth)};
    if (!path.empty()) {
      argv.push_back("-P");
      argv.push_back(path.string());
    }
    return argv;
  }
  // The checkbook's next start in a real terminal, left at once; then whether every balance is
  // the one before plus its amount, in single precision, and the balance file holds the last.
  bool NextStartIsWhole() {
    {
      VtermSession s({TAVO_CHECKBOOK_PATH}, Env(), Data().string());
      if (!s.WaitUntil([&] { return s.Output().find("(bottom of file)") != std::string::npos; }))
        return false;
      s.Key(VTERM_KEY_ESCAPE);
      if (OutcomeOf(s.WaitForExit()) != Outcome::kEnded) return false;
    }
    const std::string bytes = ReadAll(Data() / "BANK.DAT");
    float balance = 0;
    for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
      balance = balance + SingleAt(bytes, at + kAmountAt);
      if (SingleAt(bytes, at + kBalanceAt) != balance) return false;
    }
    return ReadAll(Data() / "BANK.BAL") == std::to_string(static_cast<int>(balance)) + "\r\n";
  }

  // Kills the change at its 1st, 2nd, ... of `calls` until it ends by itself; each time the
  // next start must find the files whole. Prints and returns the kill points tried.
  int Sweep(const char* name, const Change& change, const std::string& calls, bool on_register) {
    int killed = 0, wrong = 0;
    for (int nth = 1;; ++nth) {
      FreshData();
      std::vector<std::string> argv =
          KillAt(calls, nth, on_register ? fs::canonical(Data() / "BANK.DAT") : fs::path());
      argv.push_back(TAVO_CHECKBOOK_PATH);
      Outcome outcome;
      {
        VtermSession s(argv, Env(), Data().string());
        if (!s.WaitUntil(
                [&] { return s.RowText(12).find("(bottom of file)") != std::string::npos; })) {
          ADD_FAILURE() << name << " at " << nth << ": no register\n" << s.Output();
          return killed;
        }
        TracedRun run{s, root_ / "trace"};
        change(run);
        outcome = OutcomeOf(s.WaitForExit());
      }
      if (outcome == Outcome::kOther) ADD_FAILURE() << name << " at " << nth << ": no kill, no end";
      if (!NextStartIsWhole()) {
        ++wrong;
        ADD_FAILURE() << name << ": killed at " << calls << " " << nth
                      << ", the next start left wrong balances";
      }
      if (outcome != Outcome::kKilled) break;
      ++killed;
    }
    std::cout << name << " (" << calls << "): " << killed << " kill points, " << wrong
              << " with wrong balances after the next start\n";
    return killed;
  }

  tavo_test::TempDir dir_;
  const fs::path root_ = dir_.Path();
};

// The record's write and the recalculation's block write; the delete's and insert's block moves.
TEST_F(CheckbookKills, AtEveryWriteOfTheRegister) {
  EXPECT_GE(Sweep("change", kChangeRecordFour, "pwrite64", true), 2);
  EXPECT_GE(Sweep("insert", kInsertBeforeRecordFour, "pwrite64", true), 2);
  EXPECT_GE(Sweep("delete", kDeleteRecordFour, "pwrite64", true), 1);
}

// The balance file's replace, cut before it is renamed into place.
TEST_F(CheckbookKills, AtTheBalanceFilesReplace) {
  EXPECT_GE(Sweep("change", kChangeRecordFour, "rename,renameat,renameat2", false), 1);
}

// An import replaces the register, then the balance file: killed between them (and at either).
TEST_F(CheckbookKills, AnImportCutOffBetweenItsFiles) {
  int killed = 0, wrong = 0;
  for (int nth = 1;; ++nth) {
    FreshData();
    Write("in.csv",
          "date,type,check,memo,category,cleared,amount,balance\r\n"
          "2024-01-03,Deposit,,Pay,Salary,no,7,\r\n");
    std::vector<std::string> argv = KillAt("rename,renameat,renameat2", nth, {});
    for (const std::string& a :
         {std::string(TAVOTOOL_PATH), std::string("check"), std::string("import"),
          (Data() / "in.csv").string(), std::string("--data"), Data().string()})
      argv.push_back(a);
    const Outcome outcome = OutcomeOf(Spawn(argv, Env(), root_ / "log"));
    if (!NextStartIsWhole()) {
      ++wrong;
      ADD_FAILURE() << "import killed at rename " << nth << ", the next start left wrong balances";
    }
    if (outcome != Outcome::kKilled) {
      EXPECT_EQ(outcome, Outcome::kEnded);
      break;
    }
    ++killed;
  }
  std::cout << "import (rename): " << killed << " kill points, " << wrong
            << " with wrong balances after the next start\n";
  EXPECT_EQ(killed, 2);
}

}  // namespace
}  // namespace host::e2e
