// SPDX-License-Identifier: MIT
// The kill sweeps: each whole-file replace (the register's balance file, a page save, the sort, a
// note deletion) is run in a process of its own and killed at every write, fsync and rename it
// makes, in turn. The next start must find the old file or the new one, whole, and leave no
// temporary in the data directory. Each record change (a delete and an insert that move records
// over more than one block, a change) is killed likewise at every write, cut, unlink and open
// on its file and its history: the next start must find the records before or after it, with
// every record of before in the file or its journal, and no move file left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checkbook/record.h"
#include "kit/console/numbers.h"
#include "kit/files/journal.h"
#include "phone/records.h"
#include "tests/checkbook/checkbook_fixture.h"
#include "tests/support/phone_record.h"
#include "tests/support/register_records.h"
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

// Three days of notes, and the keys that delete the first.
void ThreeNotes() {
  WriteFile("CONFIG.IFO", kColourConfig);
  WriteFile("TAVOCALE.DAT",
            "\xFE"
            "01-01-2024    1 \r\none\r\n\xFE"
            "01-02-2024    1 \r\ntwo\r\n\xFE"
            "01-03-2024    0 \r\n");
}
const std::vector<std::string> kDeleteTheFirstNote{"a", "Enter", "d", "Enter", "Esc"};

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

// A data directory made afresh by the case's setup before each run.
template <typename Case>
class Sweep : public ::testing::TestWithParam<Case> {
 protected:
  void Fresh() {
    fs::remove_all(data_);
    fs::create_directory(data_);
    fs::current_path(data_);
    this->GetParam().setup();
    fs::current_path(dir_.Path());
  }
  tavo_test::TempDir dir_;
  fs::path data_ = dir_.Path() / "data";
};

using KillSweep = Sweep<Replace>;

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
        Replace{"NoteDeletion", "calendar", ThreeNotes, kDeleteTheFirstNote, "TAVOCALE.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- record changes

struct RecordChange {
  const char* name;
  const char* program;
  std::function<void()> setup;
  std::vector<std::string> keys;
  const char* file;                 // the file changed
  std::size_t record_length;        // 0: the file is one whole
  std::size_t compared_length = 0;  // of each record, where the rest follows from the others
  // The file between the two changes the keys make (an entry inserted empty, then written).
  std::function<std::string(const std::string& before)> between = nullptr;
  std::vector<std::string> work_files = {};  // killed on too
  friend void PrintTo(const RecordChange& c, std::ostream* os) { *os << c.name; }
};

// The calls a record change is killed at, on its file, its journal and its move file (every
// open of them, for reading too).
constexpr const char* kRecordCalls[] = {"write", "pwrite64", "ftruncate", "unlink", "openat"};

// strace's arguments that trace `call` on `paths` only, and kill at the nth when n > 0.
std::vector<std::string> TracedOn(const fs::path& trace, const std::string& call, int n,
                                  const std::vector<fs::path>& paths) {
  std::vector<std::string> argv{"strace", "-qq", "-o", trace.string(), "-e", "trace=" + call};
  if (n > 0) {
    argv.push_back("-e");
    argv.push_back("inject=" + call + ":signal=KILL:when=" + std::to_string(n));
  }
  for (const fs::path& p : paths) {
    argv.push_back("-P");
    argv.push_back(p.string());
  }
  return argv;
}

// How many times a trace shows `call` made.
int CallsIn(const fs::path& trace, const std::string& call) {
  int n = 0;
  std::istringstream lines(ReadFile(trace));
  for (std::string line; std::getline(lines, line);) n += line.rfind(call + "(", 0) == 0;
  return n;
}

// The items of `bytes` as the sweep counts them: its records cut to `compared` bytes, or the
// whole of it.
std::vector<std::string> Items(std::string_view bytes, std::size_t length, std::size_t compared) {
  if (length == 0) return {std::string(bytes)};
  std::vector<std::string> items;
  for (std::size_t at = 0; at + length <= bytes.size(); at += length)
    items.emplace_back(bytes.substr(at, compared));
  return items;
}

// The records of `before` (as many times as it held each) that are neither in `now` nor in
// the bytes some journal entry of the file took away.
std::vector<std::string> Lost(const RecordChange& c, const std::string& before,
                              const std::string& now, const fs::path& journal) {
  const std::size_t compared = c.compared_length ? c.compared_length : c.record_length;
  std::map<std::string, int> missing;
  for (const std::string& r : Items(before, c.record_length, compared)) ++missing[r];
  for (const std::string& r : Items(now, c.record_length, compared)) --missing[r];
  const std::error_code ec =
      kit::ReadJournalNewestFirst(journal, [&](const kit::JournalEntry& e, std::uint64_t) {
        for (const std::string& r : Items(e.before, c.record_length, compared)) --missing[r];
        return true;
      });
  EXPECT_FALSE(ec) << ec.message();
  std::vector<std::string> lost;
  for (const auto& [r, n] : missing)
    for (int i = 0; i < n; ++i) lost.push_back(r.substr(0, 24));
  return lost;
}

using RecordKillSweep = Sweep<RecordChange>;

TEST_P(RecordKillSweep, EveryKillPointLeavesTheRecordsBeforeOrAfterAndLosesNone) {
  const RecordChange& c = GetParam();
  Fresh();
  const std::string before = ReadFile(data_ / c.file);
  const std::vector<std::string> data_files = Names(data_);
  const fs::path real = fs::canonical(data_) / c.file;
  const fs::path journal = real.parent_path() / ".history" / (std::string(c.file) + ".journal");
  const fs::path move = real.parent_path() / ".history" / (std::string(c.file) + ".move");
  std::vector<fs::path> paths{real, journal, move};
  for (const std::string& w : c.work_files) paths.push_back(real.parent_path() / w);
  const fs::path trace = dir_.Path() / "trace";

  // An uninjected run counts the points of each call.
  std::map<std::string, int> points;
  for (const char* call : kRecordCalls) {
    Fresh();
    std::vector<std::string> argv = TracedOn(trace, call, 0, paths);
    for (const std::string& a : Headless(c.program, c.keys)) argv.push_back(a);
    ASSERT_EQ(RunIn(data_, argv), 0) << call;
    points[call] = CallsIn(trace, call);
  }
  const std::string after = ReadFile(data_ / c.file);
  ASSERT_TRUE(after != before) << "the keys changed nothing";
  std::vector<std::string> accepted{before, after};
  if (c.between) accepted.push_back(c.between(before));

  int tried = 0, failed = 0;
  for (const char* call : kRecordCalls) {
    for (int n = 1; n <= points[call]; ++n) {
      Fresh();
      std::vector<std::string> argv = TracedOn(trace, call, n, paths);
      for (const std::string& a : Headless(c.program, c.keys)) argv.push_back(a);
      const int status = RunIn(data_, argv);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << call << " " << n;
      ++tried;
      ASSERT_EQ(RunIn(data_, Headless(c.program, {"Esc"})), 0) << call << " " << n;
      const std::string now = ReadFile(data_ / c.file);
      const bool whole = std::find(accepted.begin(), accepted.end(), now) != accepted.end();
      const std::vector<std::string> lost = Lost(c, before, now, journal);
      const bool moved = !fs::exists(move);
      const std::vector<std::string> left = Leftovers(data_, data_files);
      EXPECT_TRUE(whole) << call << " " << n << ": " << now.size() << " bytes, neither before ("
                         << before.size() << ") nor after (" << after.size() << ")";
      EXPECT_EQ(lost, std::vector<std::string>{}) << call << " " << n;
      EXPECT_TRUE(moved) << call << " " << n << ": the move file is left";
      EXPECT_EQ(left, std::vector<std::string>{}) << call << " " << n;
      failed += !(whole && lost.empty() && moved && left.empty());
    }
  }
  EXPECT_GT(tried, 0);
  std::printf("%s: %d kill points, %d of them failed\n", c.name, tried, failed);
}

constexpr int kPhoneEntries = 16000;     // 1.1 MiB: a move from record 2 takes two blocks
constexpr int kRegisterRecords = 18000;  // likewise
constexpr int kToTheTop = 1510;  // PgUps of twelve records, from the bottom line where both start

// Entries two by two the same, as an address typed twice leaves them.
void PhoneBookOfPairs() {
  WriteFile("CONFIG.IFO", kColourConfig);
  std::string bytes;
  for (int i = 0; i < kPhoneEntries; ++i)
    bytes += phone_test::Record("Name " + std::to_string(100000 + i / 2), "1 Main St", "Town", "ST",
                                "10001", "555-0100");
  WriteFile("DIALER.DAT", bytes);
}

// Withdrawals of groceries, alike but for the balance, with the last balance in BANK.BAL.
void LongRegister() {
  WriteFile("CONFIG.IFO", kColourConfig);
  WriteFile("CATEGORY.IFO", checkbook_test::CategoryFile());
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  const std::string bank = tavo_test::GroceryRegister(kRegisterRecords);
  WriteFile("BANK.DAT", bank);
  const checkbook::Record last =
      checkbook::Record::Parse(bank.substr(bank.size() - checkbook::kRecordSize));
  WriteFile("BANK.BAL", kit::QuotedLine({static_cast<double>(last.balance)}) + "\r\n");
}

// To the second record, then `then`.
std::vector<std::string> OnSecondRecord(std::vector<std::string> then) {
  std::vector<std::string> keys(kToTheTop, "PgUp");
  keys.push_back("Down");
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// A deposit of 7 with the first category, from the type menu on.
const std::vector<std::string> kDepositOfSeven{"d", "Enter", "Enter", "a", "7", "Enter"};

std::vector<std::string> Then(std::vector<std::string> keys, std::vector<std::string> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    RecordChanges, RecordKillSweep,
    ::testing::Values(
        RecordChange{"PhoneDelete", "phone", PhoneBookOfPairs, OnSecondRecord({"D", "Y", "Esc"}),
                     "DIALER.DAT", phone::PhoneEntry::kSize},
        RecordChange{"PhoneInsert", "phone", PhoneBookOfPairs,
                     OnSecondRecord({"I", "Z", "e", "d", "Esc", "Esc"}), "DIALER.DAT",
                     phone::PhoneEntry::kSize, 0,
                     [](const std::string& before) {
                       std::string between = before;
                       between.insert(phone::PhoneEntry::kSize, phone::PhoneEntry{}.Serialize());
                       return between;
                     }},
        RecordChange{"PhoneChange", "phone", PhoneBookOfPairs,
                     OnSecondRecord({"C", "Z", "Esc", "Esc"}), "DIALER.DAT",
                     phone::PhoneEntry::kSize},
        // The balances follow from the amounts: the next start mends them.
        RecordChange{"RegisterDelete", "checkbook", LongRegister,
                     OnSecondRecord({"D", "Y", "Enter", "Esc"}), "BANK.DAT", checkbook::kRecordSize,
                     56},
        // An empty record goes in with the date of the one before it, then the form fills it.
        RecordChange{"RegisterInsert", "checkbook", LongRegister,
                     OnSecondRecord(Then({"I"}, Then(kDepositOfSeven, {"Esc"}))), "BANK.DAT",
                     checkbook::kRecordSize, 56,
                     [](const std::string& before) {
                       const checkbook::Record first =
                           checkbook::Record::Parse(before.substr(0, checkbook::kRecordSize));
                       checkbook::Record empty;
                       empty.date = first.date;
                       empty.balance = first.balance;
                       std::string between = before;
                       between.insert(checkbook::kRecordSize, empty.Serialize());
                       return between;
                     }},
        RecordChange{"RegisterChange", "checkbook", LongRegister,
                     OnSecondRecord(Then({"C"}, Then(kDepositOfSeven, {"Esc"}))), "BANK.DAT",
                     checkbook::kRecordSize, 56},
        RecordChange{"NoteDeletion",
                     "calendar",
                     ThreeNotes,
                     kDeleteTheFirstNote,
                     "TAVOCALE.DAT",
                     0,
                     0,
                     nullptr,
                     {"TAVOCALE.TMP"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
