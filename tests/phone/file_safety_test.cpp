// SPDX-License-Identifier: MIT
// DIALER.DAT and MODEM.DAT under failures made with real means: rights taken away (as nobody,
// since root may write anywhere), a read-only mount, a full disk. Each time the user is told,
// the file is the old one or the new one and never holds a duplicate, and the run's status says
// it failed. Also: a rewrite keeps the file's mode and the symlink that names it.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "tests/phone/phone_fixture.h"

namespace phone_test {
namespace {

namespace fs = std::filesystem;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kUp;
const pc::KeyCode kF1 = pc::Extended(pc::scan::kF1), kF2 = pc::Extended(pc::scan::kF2);
constexpr uid_t kNobody = 65534;
using pc::key::Letter;

// Entries in reverse order of name, so that a sort has to rewrite the file.
std::string Reversed(int count) {
  std::string bytes;
  for (int i = count; i >= 1; --i) bytes += Record("Name " + std::to_string(100 + i));
  return bytes;
}

mode_t Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// ---- mode and symlink ---------------------------------------------------------------------

struct Rewrite {
  const char* name;
  const char* file;
  std::vector<pc::KeyCode> keys;
};

class KeptAcrossRewrite : public PhoneTest, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(KeptAcrossRewrite, TheModeAndTheSymlink) {
  const std::string file = GetParam().file;
  fs::create_directory("real");
  tavo_test::WriteFile("real/DIALER.DAT", Reversed(3));
  tavo_test::WriteFile("real/MODEM.DAT", "2\r\n2400\r\nATDT\r\n\r\nATZ\r\n");
  ::chmod(("real/" + file).c_str(), 0600);
  fs::create_symlink("real/" + file, file);
  const std::string before = tavo_test::ReadFile("real/" + file);
  for (pc::KeyCode k : GetParam().keys) frontend.Key(k).Wait(kSettle);
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_NE(tavo_test::ReadFile("real/" + file), before);  // the real file took the change
  EXPECT_EQ(Mode("real/" + file), 0600u);
  // No temporary is left, and the lock and the history sit beside the real file, not beside
  // the link.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator("real")) names.insert(e.path().filename().string());
  std::set<std::string> expected{"DIALER.DAT", "MODEM.DAT", ".history"};
  EXPECT_TRUE(fs::is_regular_file("real/.history/" + file + ".journal"));
  if (file == "DIALER.DAT") expected.insert(".DIALER.DAT.lock");
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phone, KeptAcrossRewrite,
    ::testing::Values(Rewrite{"Delete", "DIALER.DAT", {kUp, Letter('D'), Letter('Y')}},
                      Rewrite{"Sort", "DIALER.DAT", {Letter('S'), kEnter}},
                      Rewrite{"ModemSave", "MODEM.DAT", {kF2, Letter('3'), kF1}}),
    [](const auto& info) { return std::string(info.param.name); });

// [history] keep = 0: the deletes and the sort are made, and no store is.
TEST_F(PhoneTest, WithKeepZeroNothingGoesIntoAHistory) {
  machine_.SetHistoryLimits({.keep_days = 0});
  Directory(NumberedDirectory(3));
  Keys({kUp, Letter('D'), Letter('Y'), kUp, Letter('D'), Letter('Y'), Letter('S'), kEnter, kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), NumberedDirectory(1));
  EXPECT_FALSE(fs::exists(".history"));
}

// What an interrupted replace left: the work file holds the only directory there is, and a
// hidden temporary never replaced anything.
TEST_F(PhoneTest, AtStartAWorkFileWithoutTheDirectoryComesBack) {
  tavo_test::WriteFile("temp.tmp", NumberedDirectory(3));
  tavo_test::WriteFile(".MODEM.DAT.x1Y2z3", "half");
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), NumberedDirectory(3));
  EXPECT_FALSE(fs::exists("temp.tmp"));
  EXPECT_FALSE(fs::exists(".MODEM.DAT.x1Y2z3"));
}

// ---- injected failures --------------------------------------------------------------------

// What the runs in a child process saw: the screen's rows (from 0) while the script waited on
// the failure's report, then the status and report of a run that went on to leave.
struct ChildRun {
  std::vector<std::string> rows;
  int exit_code = -1;
  std::string report;
};

// Runs the phone book in `dir` in a child process, as nobody when asked: the keys, then the
// keys again followed by `leave`.
ChildRun RunInChild(const fs::path& dir, const std::vector<pc::KeyCode>& keys,
                    const std::vector<pc::KeyCode>& leave, bool as_nobody) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(91);
    std::string report;
    for (bool leaving : {false, true}) {
      host::Headless user;
      for (pc::KeyCode k : keys) user.Key(k).Wait(std::chrono::milliseconds(200));
      if (leaving)
        for (pc::KeyCode k : leave) user.Key(k).Wait(std::chrono::milliseconds(200));
      pc::Machine machine(user);
      try {
        const kit::RunResult r = phone::Run(machine, TAVO_LAUNCH_TOKEN);
        report += std::to_string(r.exit_code) + "\n" + r.report + "\n";
      } catch (const host::ScriptExhausted&) {
        for (int row = 1; row <= 25; ++row) report += host::ScreenRow(machine, row) + "\n";
      }
    }
    if (::write(out[1], report.data(), report.size()) < 0) ::_exit(92);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildRun run;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  std::istringstream lines(text);
  std::string code;
  for (int row = 1; row <= 25 && std::getline(lines, code); ++row) run.rows.push_back(code);
  std::getline(lines, code);
  run.exit_code = std::stoi(code);
  std::getline(lines, run.report);
  return run;
}

// Fills a file system to the last block.
void FillDisk(const fs::path& filler) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) continue;
  ::close(fd);
}

// A tmpfs of the size given, below `root`; empty when it cannot be mounted.
fs::path SmallDisk(const fs::path& root, const char* options) {
  fs::create_directories(root / "disk");
  if (::mount("tmpfs", (root / "disk").c_str(), "tmpfs", 0, options) != 0) return {};
  return root / "disk";
}

struct Failure {
  const char* name;
  // Makes the data directory below `root` (CONFIG.IFO and DIALER.DAT written after) and returns
  // it; empty when this machine cannot make the failure.
  std::function<fs::path(const fs::path& root)> prepare;
  std::function<void(const fs::path& data)> after_files;  // may be empty
  bool as_nobody;
  std::vector<pc::KeyCode> keys;  // up to the failure
  const char* told;               // the start of row 21, the failure report
  // How the user sees a failed modem settings save instead: a note in the box, which stays.
  bool in_modem_box = false;
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

class InjectedFailure : public ::testing::TestWithParam<Failure> {
 protected:
  // Before the directory is removed, so nothing below a mount is left behind.
  void TearDown() override {
    for (const char* m : {"ro", "disk"}) ::umount2((dir.Path() / m).c_str(), MNT_DETACH);
  }
  tavo_test::TempDir dir;
};

TEST_P(InjectedFailure, IsToldAndLeavesTheFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount and to become nobody";
  const Failure& f = GetParam();
  ::chmod(dir.Path().c_str(), 0755);  // nobody must reach the data directory
  const fs::path data = f.prepare(dir.Path());
  if (data.empty()) GTEST_SKIP() << "cannot make this failure here";
  const std::string directory = Reversed(f.name == std::string("FullDiskInsert") ? 4096 : 300);
  tavo_test::WriteFile(data / "CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
  tavo_test::WriteFile(data / "DIALER.DAT", directory);
  const std::string modem = "2\r\n2400\r\nATDT\r\n\r\nATZ\r\n";
  if (f.in_modem_box) tavo_test::WriteFile(data / "MODEM.DAT", modem);
  if (f.after_files) f.after_files(data);

  // Out of the report with Esc; out of the box and then the program with two.
  const ChildRun run = RunInChild(
      data, f.keys, f.in_modem_box ? std::vector{kEsc, kEsc} : std::vector{kEsc}, f.as_nobody);
  ASSERT_EQ(run.rows.size(), 25u);
  if (f.in_modem_box) {
    EXPECT_NE(run.rows[7].find(std::string("Not saved: ") + f.told), std::string::npos)
        << run.rows[7];
    EXPECT_NE(run.rows[6].find("Edit Modem Parms."), std::string::npos);  // still open
    EXPECT_EQ(run.exit_code, 0);  // the user left as usual, told that nothing was saved
    EXPECT_EQ(tavo_test::ReadFile(data / "MODEM.DAT"), modem);
  } else {
    EXPECT_EQ(run.rows[20].rfind(f.told, 0), 0u) << run.rows[20];
    EXPECT_EQ(run.rows[21].rfind("(ESC) leaves", 0), 0u) << run.rows[21];
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.report, f.told);
  }
  EXPECT_EQ(tavo_test::ReadFile(data / "DIALER.DAT"), directory);
  EXPECT_FALSE(fs::exists(data / "temp.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Phone, InjectedFailure,
    ::testing::Values(
        // A data directory the user may not write to: the file itself may be, so a delete works
        // in place but the sort cannot make its work file.
        Failure{"UnwritableDirectorySort",
                [](const fs::path& root) { return root; },
                [](const fs::path& data) {
                  if (::chown((data / "DIALER.DAT").c_str(), kNobody, kNobody) != 0) FAIL();
                },
                true,
                {Letter('S'), kEnter},
                "Path/File access error: DIALER.DAT (Permission denied)"},
        Failure{"ReadOnlyMount",
                [](const fs::path& root) {
                  fs::create_directories(root / "src");
                  fs::create_directories(root / "ro");
                  if (::mount((root / "src").c_str(), (root / "ro").c_str(), nullptr, MS_BIND,
                              nullptr) != 0)
                    return fs::path();
                  return root / "ro";  // filled while writable, then remounted
                },
                [](const fs::path& data) {
                  if (::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                              nullptr) != 0)
                    FAIL() << "remount read-only";
                },
                false,
                {},
                "Path/File access error: DIALER.DAT (Read-only file system)"},
        Failure{"FullDiskSort",
                [](const fs::path& root) { return SmallDisk(root, "size=32k"); },
                {},
                false,
                {Letter('S'), kEnter},
                "Disk full: DIALER.DAT (No space left on device)"},
        // 4,096 records end on a block boundary, so one more needs a block the disk lacks.
        Failure{"FullDiskInsert",
                [](const fs::path& root) { return SmallDisk(root, "size=512k"); },
                [](const fs::path& data) { FillDisk(data / "FILLER"); },
                false,
                {Letter('I')},
                "Disk full: DIALER.DAT (No space left on device)"},
        // MODEM.DAT that nobody may write, in a directory they may.
        Failure{"ReadOnlyModemFile",
                [](const fs::path& root) { return root; },
                [](const fs::path& data) {
                  if (::chown(data.c_str(), kNobody, kNobody) != 0 ||
                      ::chown((data / "DIALER.DAT").c_str(), kNobody, kNobody) != 0)
                    FAIL();
                },
                true,
                {kF2, kF1},
                "Path/File access error: MODEM.DAT (Permission denied)",
                true},
        Failure{"FullDiskModemSave",
                [](const fs::path& root) { return SmallDisk(root, "size=64k"); },
                [](const fs::path& data) { FillDisk(data / "FILLER"); },
                false,
                {kF2, kF1},
                "Disk full: MODEM.DAT (No space left on device)",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the modem settings box ---------------------------------------------------------------

TEST_F(PhoneTest, AFailedModemSaveSaysWhyAndKeepsTheBoxOpen) {
  Directory(Record("Ada"));
  fs::create_directory("MODEM.DAT");  // in the way of the new file
  Keys({kF2, kEnter, pc::key::kAltC});
  Text("2400");
  Keys({kF1});
  RunUntilIdle();
  EXPECT_EQ(host::ScreenRowCp437(machine_, 8).substr(6, 67), [] {
    std::string t = "Not saved: Path/File access error: MODEM.DAT (Is a directory)";
    t.resize(67, ' ');
    return t;
  }());
  EXPECT_EQ(Attr(8, 7), 0x0E);                                          // slot 4
  EXPECT_EQ(host::ScreenRowCp437(machine_, 11).substr(17, 4), "2400");  // as edited
  EXPECT_TRUE(fs::is_directory("MODEM.DAT"));
  for (const auto& e : fs::directory_iterator("."))  // no temporary left behind
    EXPECT_NE(e.path().filename().string().rfind(".MODEM.DAT.", 0), 0u) << e.path();
}

TEST_F(PhoneTest, OverlongPortAndSpeedFromTheFileStayInsideTheBox) {
  Directory(Record("Ada"));
  tavo_test::WriteFile("MODEM.DAT", "1" + std::string(70, '0') + "\r\n1200" + std::string(70, '0') +
                                        "\r\nATDT\r\n\r\nATZ\r\n");
  Keys({kF2});
  RunUntilIdle();
  for (const auto& [row, hint] : {std::pair{9, "(1 to 4) Only"}, {11, "(300/1200/2400/9600)"}}) {
    const std::string cells = host::ScreenRowCp437(machine_, row);
    EXPECT_EQ(cells.substr(74, 1), "\xBA") << "row " << row;  // the frame is still there
    EXPECT_EQ(cells.find(hint) + std::string_view(hint).size(), 74u) << cells;
  }
}

}  // namespace
}  // namespace phone_test
