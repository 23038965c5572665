// SPDX-License-Identifier: MIT
// The real programs in a pseudo terminal, met the way users and other programs meet them: a
// SIGQUIT during a record move, locks through a symlink and in a directory the user may not
// write, two page editors on one page, reports carrying control characters, FIFOs where data
// files should be, and an exit compaction that cannot be done.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

constexpr const char* kNobody = "65534";
constexpr const char* kColourConfig = "MENU\r\n1\r\nCOLOR\r\n0\r\n";
constexpr const char* kInUse = "is in use by another program";

// As nobody, who may not write where root made the directory.
std::vector<std::string> AsNobody(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                             std::string("--regid=") + kNobody, "--clear-groups"});
  return argv;
}

bool ScreenHas(VtermSession& s, const std::string& text) {
  for (int row = 1; row <= VtermSession::kRows; ++row)
    if (s.RowText(row).find(text) != std::string::npos) return true;
  return false;
}

class Safety : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config/tavorilo", "home", "data"}) fs::create_directories(Root() / d);
    WriteFile(Root() / "config/tavorilo/tavo.ini",
              "[serial]\ncom1 =\ncom2 =\ncom3 =\ncom4 =\n[printer]\nsink = none\n");
    WriteFile(Data() / "CONFIG.IFO", kColourConfig);
    // Nobody must be able to reach the data and the settings, not write there.
    for (const fs::path& p : {Root(), Data()}) ::chmod(p.c_str(), 0755);
  }
  fs::path Root() const { return dir_.Path(); }
  fs::path Data() const { return dir_.Path() / "data"; }
  std::vector<std::string> Env() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (Root() / "home").string(),
            "XDG_CONFIG_HOME=" + (Root() / "config").string(), "PATH=/usr/bin:/bin"};
  }
  std::unique_ptr<VtermSession> Start(std::vector<std::string> argv, const fs::path& cwd = {}) {
    return std::make_unique<VtermSession>(argv, Env(), (cwd.empty() ? Data() : cwd).string());
  }
  // The data directory as root leaves it to nobody: readable, files writable, no new names.
  void DataForNobody() {
    for (const auto& e : fs::directory_iterator(Data())) ::chmod(e.path().c_str(), 0666);
  }
  tavo_test::TempDir dir_;
};

// Three different entries: a delete leaves two, none twice.
std::string ThreeEntries() {
  return phone_test::Record("Ann") + phone_test::Record("Bob") + phone_test::Record("Cid");
}

void ExpectOneDeleted(const std::string& after) {
  ASSERT_EQ(after.size(), 2u * 73) << "the delete was cut between its move and its cut";
  EXPECT_NE(after.substr(0, 73), after.substr(73));
}

TEST_F(Safety, SigquitDuringARecordMoveWaitsForTheMoveAndTheCut) {
  WriteFile(Data() / "DIALER.DAT", ThreeEntries());
  // The signal comes at the move's first write; without the hold the cut never happens.
  auto s = Start({"/bin/sh", "-c",
                  "ulimit -c 0; exec strace -qq -o ../trace -P \"$PWD/DIALER.DAT\" -e "
                  "trace=pwrite64 -e inject=pwrite64:signal=SIGQUIT:when=1 \"$0\" \"$1\"",
                  TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN});
  ASSERT_TRUE(s->WaitForText(22, 1, "Highlight Desired Number")) << s->Output();
  for (int i = 0; i < 3; ++i) s->Key(VTERM_KEY_UP);  // the first entry: the others move
  s->Char('D');
  s->Char('Y');
  const int status = s->WaitForExit();
  ASSERT_NE(status, -1) << ReadFile(Root() / "trace") << s->Output();
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the signal never came";
  ExpectOneDeleted(ReadFile(Data() / "DIALER.DAT"));
}

TEST_F(Safety, ALockTakenThroughASymlinkHoldsForTheRealFile) {
  fs::create_directory(Root() / "real");
  WriteFile(Root() / "real/DIALER.DAT", ThreeEntries());
  fs::create_symlink("../real/DIALER.DAT", Data() / "DIALER.DAT");
  auto phone = Start({TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN});
  ASSERT_TRUE(phone->WaitForText(22, 1, "Highlight Desired Number")) << phone->Output();
  WriteFile(Root() / "card.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dan\r\nTEL:555\r\nEND:VCARD\r\n");
  auto import = Start({TAVOTOOL_PATH, "phone", "import", (Root() / "card.vcf").string(), "--data",
                       (Root() / "real").string()});
  const int status = import->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << import->Output();
  EXPECT_NE(import->Output().find(kInUse), std::string::npos) << import->Output();
  EXPECT_EQ(ReadFile(Root() / "real/DIALER.DAT"), ThreeEntries());
  EXPECT_TRUE(fs::exists(Root() / "real/.DIALER.DAT.lock"));  // hidden, beside the real file
  phone->Key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(phone->WaitForExit(), 0);
}

TEST_F(Safety, InADirectoryNobodyMayWriteTheDataFileItselfIsLocked) {
  WriteFile(Data() / "DIALER.DAT", ThreeEntries());
  DataForNobody();
  auto first = Start(AsNobody({TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN}));
  ASSERT_TRUE(first->WaitForText(22, 1, "Highlight Desired Number")) << first->Output();
  auto second = Start(AsNobody({TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN}));
  const int status = second->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second->Output();
  EXPECT_NE(second->Output().find(std::string("DIALER.DAT ") + kInUse), std::string::npos)
      << second->Output();
  EXPECT_FALSE(fs::exists(Data() / ".DIALER.DAT.lock"));
  first->Key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(first->WaitForExit(), 0);
}

TEST_F(Safety, ASecondPageEditorOnThePageIsRefusedAndTheFirstKeepsItsChange) {
  WriteFile(Data() / "APP.DAT", "\"MENU1.DAT\"\r\n");
  WriteFile(Data() / "MENU1.DAT", "\"Office\"\r\n");
  auto first = Start({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN});
  ASSERT_TRUE(first->WaitForText(9, 26, " Choose From Options Below ")) << first->Output();
  auto second = Start({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN});
  const int status = second->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second->Output();
  EXPECT_NE(second->Output().find(std::string("MENU1.DAT ") + kInUse), std::string::npos)
      << second->Output();
  // Option 4, the title: the first editor's change is the one on disk.
  for (int i = 0; i < 3; ++i) first->Key(VTERM_KEY_DOWN);
  first->Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(first->WaitUntil([&] { return ScreenHas(*first, "Enter new title"); }, 5s))
      << first->Output();
  first->Char('c', VTERM_MOD_ALT);
  for (char c : std::string("Home")) first->Char(static_cast<char32_t>(c));
  first->Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(first->WaitForText(9, 26, " Choose From Options Below ")) << first->Output();
  first->Key(VTERM_KEY_ESCAPE);
  EXPECT_EQ(first->WaitForExit(), 0);
  EXPECT_EQ(ReadFile(Data() / "MENU1.DAT").substr(0, 8), "\"Home\"\r\n");
}

// Everything a report carries reaches the terminal as text: an OSC that would set the window's
// title shows as \x1b...
TEST_F(Safety, ReportsShowControlCharactersEscaped) {
  WriteFile(Root() / "config/tavorilo/tavo.ini", "[machine]\nmouse = \x1b]0;owned\x07\n");
  auto module = Start({TAVO_CALENDAR_PATH, TAVO_LAUNCH_TOKEN});
  int status = module->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << module->Output();
  EXPECT_NE(module->Output().find("mouse = \\x1b]0;owned\\x07"), std::string::npos)
      << module->Output();
  EXPECT_EQ(module->Output().find('\x07'), std::string::npos);
  auto tool = Start({TAVOTOOL_PATH, "phone", "import", "\x1b[2J\x1b]0;owned\x07.vcf"});
  status = tool->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << tool->Output();
  EXPECT_NE(tool->Output().find("\\x1b[2J\\x1b]0;owned\\x07.vcf"), std::string::npos)
      << tool->Output();
  EXPECT_EQ(tool->Output().find('\x07'), std::string::npos);
}

// A FIFO never blocks a program in open(): it is refused, and the report names it.
struct Fifo {
  const char* name;
  const char* program;
  const char* file;
  friend void PrintTo(const Fifo& c, std::ostream* os) { *os << c.name; }
};

class FifoInPlace : public Safety, public ::testing::WithParamInterface<Fifo> {};

TEST_P(FifoInPlace, IsRefusedWithItsName) {
  WriteFile(Data() / "APP.DAT", "\"MENU1.DAT\"\r\n");
  WriteFile(Data() / "MENU1.DAT", "\"Office\"\r\n");
  WriteFile(Data() / "MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  fs::remove(Data() / GetParam().file);
  ASSERT_EQ(::mkfifo((Data() / GetParam().file).c_str(), 0644), 0);
  auto s = Start({GetParam().program, TAVO_LAUNCH_TOKEN});
  // As far as the checkbook's screen row shows it; the report after the screen gives it whole.
  const std::string refusal = std::string(GetParam().file) + " (not a regu";
  ASSERT_TRUE(s->WaitUntil([&] { return s->Output().find(refusal) != std::string::npos; }))
      << "blocked on the FIFO: " << s->Output();
  s->Char('x');  // the checkbook's message waits for a key
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << s->Output();
}

INSTANTIATE_TEST_SUITE_P(Programs, FifoInPlace,
                         ::testing::Values(Fifo{"PhoneConfig", TAVO_PHONE_PATH, "CONFIG.IFO"},
                                           Fifo{"CalendarConfig", TAVO_CALENDAR_PATH, "CONFIG.IFO"},
                                           Fifo{"PageEditorConfig", TAVO_EDIT_PATH, "CONFIG.IFO"},
                                           Fifo{"PageFile", TAVO_EDIT_PATH, "MENU1.DAT"},
                                           Fifo{"CheckbookRegister", TAVO_CHECKBOOK_PATH,
                                                "BANK.DAT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Safety, AnExitCompactionThatFailsIsReportedAndEndsNonZero) {
  WriteFile(Data() / "MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  fs::copy_file(TAVO_CATEGORY_IFO, Data() / "CATEGORY.IFO");
  // One record of 0.00 and 20 surplus bytes, which the way out would cut off through TEMP.TMP;
  // its balance file is whole, so the start writes nothing.
  const std::string record = std::string(52, ' ') + std::string(8, '\0');
  WriteFile(Data() / "BANK.DAT", record + std::string(20, '\0'));
  WriteFile(Data() / "BANK.BAL", " 0 \r\n");
  DataForNobody();
  auto s = Start(AsNobody({TAVO_CHECKBOOK_PATH}));
  ASSERT_TRUE(s->WaitUntil([&] { return ScreenHas(*s, "(bottom of file)"); })) << s->Output();
  s->Key(VTERM_KEY_ESCAPE);
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << s->Output();
  EXPECT_NE(s->Output().find("BANK.DAT (Permission denied)"), std::string::npos) << s->Output();
  EXPECT_EQ(fs::file_size(Data() / "BANK.DAT"), 80u);
}

}  // namespace
}  // namespace host::e2e
