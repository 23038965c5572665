// SPDX-License-Identifier: MIT
// The terminal front-end end to end: a real binary in a pseudo-terminal under libvterm.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;

class TerminalE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config", "home", "data"}) fs::create_directories(root_ / d);
  }

  std::vector<std::string> Env() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"};
  }
  std::string Data() const { return (root_ / "data").string(); }

  tavo_test::TempDir dir_;
  const fs::path root_ = dir_.Path();
};

TEST_F(TerminalE2e, GlyphsColoursKeysClickAndRestore) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();

  // Codes 1, 16, 27, 196, 219, 254 as their glyphs, bright yellow (11) on blue (4).
  const std::vector<std::string> glyphs{"☺", "►", "←", "─", "█", "■"};
  for (int c = 1; c <= 6; ++c) {
    const SeenCell cell = s.Cell(1, c);
    EXPECT_EQ(cell.text, glyphs[c - 1]) << "column " << c;
    EXPECT_EQ(cell.fg, 11) << "column " << c;
    EXPECT_EQ(cell.bg, 4) << "column " << c;
    EXPECT_FALSE(cell.blink);
  }
  const SeenCell blinking = s.Cell(1, 7);
  EXPECT_EQ(blinking.fg, 9);  // bright red
  EXPECT_EQ(blinking.bg, 0);
  EXPECT_TRUE(blinking.blink);

  EXPECT_TRUE(s.AltScreen());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_MOVE);  // any-motion tracking

  s.Key(VTERM_KEY_RIGHT, VTERM_MOD_CTRL);
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,116 ")) << s.RowText(3);
  s.Char('c', VTERM_MOD_ALT);
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,46 ")) << s.RowText(3);
  s.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,68 ")) << s.RowText(3);
  s.Char('c', VTERM_MOD_CTRL);  // a key, not an interrupt: the terminal is in raw mode
  EXPECT_TRUE(s.WaitForText(3, 1, "key 3,46 ")) << s.RowText(3);
  s.Key(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,15 ")) << s.RowText(3);
  s.Key(VTERM_KEY_ESCAPE);  // alone: Esc once the escape delay has passed
  EXPECT_TRUE(s.WaitForText(3, 1, "key 27,1 ")) << s.RowText(3);
  s.Char(U'é');  // code page 437 holds it as 130
  EXPECT_TRUE(s.WaitForText(3, 1, "key 130,0 ")) << s.RowText(3);

  s.Click(10, 30);
  EXPECT_TRUE(s.WaitForText(4, 1, "press 30,10 ")) << s.RowText(4);
  // The pointer sits on the clicked cell: a blank in white on black shows inverted (black on
  // white, intensity cleared).
  EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(10, 30).bg == 7; }));
  EXPECT_EQ(s.Cell(10, 30).fg, 0);

  s.Char('q');
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

TEST_F(TerminalE2e, EightColourTerminalShowsBrightForegroundsAsBold) {
  std::vector<std::string> env = Env();
  env[0] = "TERM=xterm";
  VtermSession s({TAVO_PROBE_PATH}, env, Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  const SeenCell yellow = s.Cell(1, 1);
  EXPECT_EQ(yellow.fg, 3);
  EXPECT_EQ(yellow.bg, 4);
  EXPECT_TRUE(yellow.bold);
  const SeenCell red = s.Cell(1, 7);
  EXPECT_EQ(red.fg, 1);
  EXPECT_TRUE(red.bold);
  EXPECT_TRUE(red.blink);
  // White on black goes out as colours: on a light-themed terminal the defaults are not black.
  const SeenCell blank = s.Cell(2, 1);
  EXPECT_EQ(blank.fg, 7);
  EXPECT_EQ(blank.bg, 0);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(TerminalE2e, SignalRestoresTheTerminalAndEndsWithItsStatus) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B" && s.EverUsedMouse(); }));
  s.Signal(SIGTERM);
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  // xterm-256color can set the cursor shape: the user's own comes back (DECSCUSR 0).
  const std::size_t main_screen = s.Output().rfind("\x1b[?1049l");
  ASSERT_NE(main_screen, std::string::npos);
  EXPECT_NE(s.Output().find("\x1b[0 q", main_screen), std::string::npos) << s.Output();
}

TEST_F(TerminalE2e, SmallTerminalShowsTheNoticeAndHoldsInputUntilItFits) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data(), 24, 80);
  ASSERT_TRUE(s.WaitForText(1, 1, "needs 80 x 25 (now 80 x 24)")) << s.RowText(1);
  s.Char('x');  // refused while the program cannot be seen
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() == 1; }));
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; }));
  EXPECT_EQ(s.Cell(1, 1).text, "☺");
  EXPECT_EQ(s.RowText(3), std::string(80, ' '));
  s.Char('y');
  EXPECT_TRUE(s.WaitForText(3, 1, "key 121,21 ")) << s.RowText(3);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The notice says how to leave, and the two keys it names end the run: status 1, the notice
// again on stderr once the terminal is back.
class SmallTerminalLeaves : public TerminalE2e, public ::testing::WithParamInterface<char32_t> {};

TEST_P(SmallTerminalLeaves, WithTheKeyTheNoticeNames) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data(), 24, 80);
  const std::string notice =
      "needs 80 x 25 (now 80 x 24): make the window larger, or press Esc to leave";
  ASSERT_TRUE(s.WaitForText(1, 1, notice)) << s.RowText(1);
  if (GetParam() == 27)
    s.Key(VTERM_KEY_ESCAPE);
  else
    s.Char(GetParam(), VTERM_MOD_CTRL);
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  const std::size_t left = s.Output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(s.Output().find(notice, left), std::string::npos) << s.Output().substr(left);
  EXPECT_EQ(s.Bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SmallTerminalLeaves, ::testing::Values(U'\x1b', U'c'),
                         [](const auto& info) { return info.param == 27 ? "Esc" : "CtrlC"; });

// A terminal that cannot place the cursor would show a blank screen: refused at start.
TEST_F(TerminalE2e, TerminalWithoutCursorAddressingIsRefused) {
  std::vector<std::string> env = Env();
  env[0] = "TERM=dumb";
  VtermSession s({TAVO_PROBE_PATH}, env, Data());
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(s.Output().find("this terminal (TERM=dumb) cannot place the cursor"), std::string::npos)
      << s.Output();
}

// Many emulators open at 80 x 24: the front-end asks for the missing row before it gives up.
TEST_F(TerminalE2e, SmallTerminalIsAskedToGrowFirst) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data(), 24, 100);
  const std::string grow = "\x1b[8;25;100t";  // the columns it has are kept
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find(grow) != std::string::npos; }))
      << s.Output();
  s.Resize(25, 100);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 17).text == "B"; }));  // centred
  EXPECT_EQ(s.Output().find("needs 80 x 25"), std::string::npos);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

// What the program wrote shows within a frame even while it works without calling anything.
TEST_F(TerminalE2e, MessageBeforeSilentWorkShowsWhileItLasts) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; }));
  s.Char('b');
  ASSERT_TRUE(s.WaitForText(5, 1, "working ")) << s.RowText(5);
  EXPECT_TRUE(s.WaitForText(5, 1, "done "));
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Hovering moves the pointer: any-motion tracking, no button needed.
TEST_F(TerminalE2e, PointerFollowsTheMouseWithoutAButton) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; }));
  s.MoveMouse(12, 40);
  EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(12, 40).bg == 7; }));
  s.MoveMouse(14, 20);
  EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(14, 20).bg == 7 && s.Cell(12, 40).bg != 7; }));
  EXPECT_EQ(s.RowText(4), std::string(80, ' '));  // no press
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(TerminalE2e, FailingProgramRestoresTheTerminalThenReports) {
  VtermSession s({TAVO_PROBE_PATH, "fail"}, Env(), Data());
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(s.EverUsedMouse());
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  // The report comes after the main screen is back, where the user can read it.
  const std::size_t left = s.Output().rfind("\x1b[?1049l");
  const std::size_t report = s.Output().find("the probe failed on purpose");
  ASSERT_NE(report, std::string::npos) << s.Output();
  EXPECT_GT(report, left);
}

// In a terminal larger than the screen, [machine] position places it, and a click is taken on
// the screen's own cells there; a click beyond its edge stays on the edge.
struct Placement {
  const char* name;
  int rows, columns;
  const char* settings;
  int row_offset, column_offset;
};
class Placements : public TerminalE2e, public ::testing::WithParamInterface<Placement> {};

TEST_P(Placements, PutTheScreenAndTheMouseInThePlace) {
  const Placement& p = GetParam();
  fs::create_directories(root_ / "config" / "tavorilo");
  std::ofstream(root_ / "config" / "tavorilo" / "tavo.ini") << p.settings;
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data(), p.rows, p.columns);
  const int top = 1 + p.row_offset, left = 1 + p.column_offset;
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(top, left + 6).text == "B"; })) << s.Output();
  EXPECT_EQ(s.Cell(top, left).text, "☺");
  if (p.row_offset > 0) {
    EXPECT_EQ(s.RowText(top - 1).find_first_not_of(' '), std::string::npos) << s.RowText(top - 1);
  }
  s.Click(10 + p.row_offset, 30 + p.column_offset);
  EXPECT_TRUE(s.WaitForText(4 + p.row_offset, left, "press 30,10 ")) << s.RowText(4 + p.row_offset);
  s.Click(p.rows, p.columns);  // the terminal's corner: the screen's, or beyond it
  EXPECT_TRUE(s.WaitForText(4 + p.row_offset, left, "press 80,25 ")) << s.RowText(4 + p.row_offset);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LargerTerminals, Placements,
    ::testing::Values(Placement{"CentredByDefault", 43, 132, "", 9, 26},
                      Placement{"Centre", 60, 200, "[machine]\nposition = centre\n", 17, 60},
                      Placement{"TopLeft", 43, 132, "[machine]\nposition = Top-Left\n", 0, 0},
                      Placement{"ExactFit", 25, 80, "[machine]\nposition = centre\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every settings error ends the start with status 2 and a message naming it, before the
// terminal is switched to the program's screen.
struct BadSetting {
  const char* name;
  const char* file;
  const char* message;
  friend void PrintTo(const BadSetting& b, std::ostream* os) { *os << b.name; }
};
class BadSettings : public TerminalE2e, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(BadSettings, EndWithAMessageAndStatus2BeforeTheTerminalIsTouched) {
  fs::create_directories(root_ / "config" / "tavorilo");
  std::ofstream(root_ / "config" / "tavorilo" / "tavo.ini") << GetParam().file;
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(s.Output().find(GetParam().message), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("\x1b["), std::string::npos) << s.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettings,
    ::testing::Values(
        BadSetting{"Adapter", "[machine]\nadapter = tga\n", "[machine] adapter = tga"},
        BadSetting{"Section", "[machine]\nmouse = on\n[serail]\ncom1 = /dev/null\n",
                   "line 4: unknown section [serail]; the sections are [machine], [drives], "
                   "[printer], [serial]"},
        BadSetting{"Key", "[printer]\nsinks = none\n",
                   "line 2: unknown key \"sinks\" in [printer]; its keys are sink, queue, file"},
        BadSetting{"Flag", "[machine]\nmouse = maybe\n",
                   "[machine] mouse = maybe: takes on/off, yes/no, true/false or 1/0"},
        BadSetting{"Position", "[machine]\nposition = middle\n",
                   "[machine] position = middle: not a position; top-left or centre"},
        BadSetting{"PrinterFile", "[printer]\nsink = file\n", "sink = file needs file = PATH"},
        BadSetting{"DriveOutsideTheData", "[drives]\nC = /nonexistent-root\n", "lies on no drive"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program ended by a signal leaves the terminal as it found it: cursor keys and keypad back in
// their normal modes, mouse reports off.
TEST_F(TerminalE2e, SigtermResetsCursorKeysKeypadAndMouse) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  ASSERT_EQ(s.KeyBytes(VTERM_KEY_UP), "\x1bOA");  // application cursor keys while it runs
  s.Signal(SIGTERM);
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(s.KeyBytes(VTERM_KEY_UP), "\x1b[A");
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  EXPECT_FALSE(s.AltScreen());
}

TEST_F(TerminalE2e, MouseReportsAreOffWhileStopped) {
  VtermSession s({TAVO_JOB_PATH, TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  ASSERT_NE(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  s.Signal(SIGTSTP);
  EXPECT_TRUE(s.WaitUntil([&] { return s.MouseMode() == VTERM_PROP_MOUSE_NONE; }));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Stopped(); }));  // a SIGCONT before the stop is lost
  const std::size_t stopped_at = s.Output().size();
  s.Signal(SIGCONT);
  EXPECT_TRUE(s.WaitUntil([&] { return s.MouseMode() != VTERM_PROP_MOUSE_NONE; }));
  // The whole screen comes back without a key: the shell may have drawn over it.
  EXPECT_TRUE(s.WaitUntil([&] { return s.Output().find("☺", stopped_at) != std::string::npos; }));
  EXPECT_TRUE(s.WaitUntil([&] { return s.Cell(1, 1).text == "☺" && s.Cell(1, 7).text == "B"; }));
  s.Char('x');  // and it still takes keys
  EXPECT_TRUE(s.WaitForText(3, 1, "key 120,")) << s.RowText(3);
}

// In a Latin-1 locale the terminal gets and sends Latin-1: one byte a character, line drawing
// through its alternate set, a typed é that does not swallow the next key.
TEST_F(TerminalE2e, Latin1LocaleIsSpokenBothWays) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
  const fs::path locales = root_ / "locales";
  fs::create_directories(locales);
  const std::string make =
      "localedef -i en_US -f ISO-8859-1 " + (locales / "en_US.ISO-8859-1").string();
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  std::vector<std::string> env = Env();
  env[1] = "LANG=en_US.ISO-8859-1";
  env.push_back("LOCPATH=" + locales.string());
  VtermSession s({TAVO_PROBE_PATH}, env, Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  const std::string& out = s.Output();
  EXPECT_NE(out.find("\xE9"), std::string::npos);      // é, code 130
  EXPECT_EQ(out.find("\xC3\xA9"), std::string::npos);  // not as UTF-8
  EXPECT_EQ(out.find('\xE2'), std::string::npos);      // no UTF-8 line drawing or symbols
  EXPECT_NE(out.find("\x1b(0"), std::string::npos);    // the alternate set
  EXPECT_EQ(s.Cell(1, 4).text, "─");                   // as the terminal shows it
  s.Send("\xE9");
  EXPECT_TRUE(s.WaitForText(3, 1, "key 130,0 ")) << s.RowText(3);
  s.Char('x');
  EXPECT_TRUE(s.WaitForText(3, 1, "key 120,45 ")) << s.RowText(3);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Where the terminal answers the kitty keyboard query, its unambiguous keys are used: a lone Esc
// needs no escape delay. The mode is popped again on every way out, on the program's screen.
class KittyKeys : public TerminalE2e, public ::testing::WithParamInterface<bool> {};

TEST_P(KittyKeys, AreUsedWhereTheTerminalOffersThemAndSwitchedOffAtTheEnd) {
  const bool by_signal = GetParam();
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  ASSERT_NE(s.Output().find("\x1b[?u"), std::string::npos);   // the query
  EXPECT_EQ(s.Output().find("\x1b[>1u"), std::string::npos);  // not before an answer
  s.Send("\x1b[?0u");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[>1u") != std::string::npos; }));
  const auto sent = std::chrono::steady_clock::now();
  s.Send("\x1b[27u");
  ASSERT_TRUE(s.WaitForText(3, 1, "key 27,1 ")) << s.RowText(3);
  const auto esc = std::chrono::steady_clock::now() - sent;
  EXPECT_LT(esc, std::chrono::milliseconds(20));  // no escape delay (25 ms)
  s.Send("\x1b[99;3u");
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,46 ")) << s.RowText(3);  // Alt-C
  s.Send("\x1b[99;5u");
  EXPECT_TRUE(s.WaitForText(3, 1, "key 3,46 ")) << s.RowText(3);  // Ctrl-C
  if (by_signal)
    s.Signal(SIGTERM);
  else
    s.Char('q');
  s.WaitForExit();
  const std::string& out = s.Output();
  const std::size_t off = out.rfind("\x1b[<u"), left = out.rfind("\x1b[?1049l");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(off, left);
}

INSTANTIATE_TEST_SUITE_P(Ends, KittyKeys, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BySignal" : "Normally"; });

// Without an answer the escape delay still tells a lone Esc from a sequence: an arrow whose
// bytes arrive a little apart (a slow link) is still an arrow.
TEST_F(TerminalE2e, ArrowArrivingInPiecesWithinTheEscapeDelayIsAnArrow) {
  VtermSession s({TAVO_PROBE_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(1, 7).text == "B"; })) << s.Output();
  const std::string up = s.KeyBytes(VTERM_KEY_UP);
  s.Send(up.substr(0, 1));
  s.WaitUntil([] { return false; }, std::chrono::milliseconds(10));
  s.Send(up.substr(1));
  EXPECT_TRUE(s.WaitForText(3, 1, "key 0,72 ")) << s.RowText(3);
  s.Char('q');
  EXPECT_EQ(s.WaitForExit(), 0);
}

#ifdef TAVO_PHONE_PATH
// Closing the terminal window right after a delete: the entry does not come back.
TEST_F(TerminalE2e, HangupRightAfterADeleteLeavesNoDuplicate) {
  std::string five;
  for (int i = 1; i <= 5; ++i) {
    std::string r = "Name " + std::to_string(i);
    r.resize(73, ' ');
    five += r;
  }
  std::ofstream(root_ / "data" / "DIALER.DAT", std::ios::binary) << five;
  std::ofstream(root_ / "data" / "CONFIG.IFO", std::ios::binary) << "M\r\n1\r\nCOLOR\r\n0\r\n";
  VtermSession s({TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN}, Env(), Data());
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(11).find("Name 5") != std::string::npos; }))
      << s.Output();
  // Each key once the program reads the keyboard again: keys typed ahead of a screen are dropped.
  const auto settle = [&] { s.WaitUntil([] { return false; }, std::chrono::milliseconds(300)); };
  settle();
  s.Key(VTERM_KEY_UP);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(11, 2).bg == 7; })) << s.RowText(11);
  settle();
  s.Char('d');
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(5).find("delete entry") != std::string::npos; }))
      << s.RowText(5);
  settle();
  s.Char('y');
  ASSERT_TRUE(
      s.WaitUntil([&] { return s.RowText(11).find("(bottom of file)") != std::string::npos; }));
  s.Signal(SIGHUP);
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  std::ifstream in(root_ / "data" / "DIALER.DAT", std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(after, five.substr(0, 4 * 73));
}

TEST_F(TerminalE2e, PhoneBookWithoutTheTokenRefuses) {
  VtermSession s({TAVO_PHONE_PATH}, Env(), Data());
  const std::string refusal = "   This application is designed to run only with tavorilo PLUS v6.0";
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // The program ends at once; what it left on its screen stays on the terminal's main screen.
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.RowText(1).substr(0, refusal.size()), refusal) << s.Output();
}
#endif

#ifdef TAVO_CHECKBOOK_PATH
TEST_F(TerminalE2e, CheckbookEntersADepositAndLeavesWithEsc) {
  std::ofstream(root_ / "data" / "MONEY.FIL", std::ios::binary) << "BANK.DAT\r\nHousehold\r\n";
  fs::copy_file(TAVO_CATEGORY_IFO, root_ / "data" / "CATEGORY.IFO");
  std::ofstream(root_ / "data" / "CONFIG.IFO", std::ios::binary) << "1\r\n1\r\nCOLOR\r\n1\r\n";
  VtermSession s({TAVO_CHECKBOOK_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitForText(8, 20, "     (bottom of file)     ")) << s.Output();
  EXPECT_EQ(s.Cell(2, 1).text, "║");
  EXPECT_EQ(s.Cell(1, 1).fg, 6);    // the frame's cyan
  EXPECT_EQ(s.Cell(2, 36).fg, 11);  // the title's yellow
  EXPECT_EQ(s.Cell(8, 25).bg, 7);   // the highlight on the bottom-of-file line
  s.Char('i');
  ASSERT_TRUE(s.WaitForText(6, 22, "Transaction Type"));
  s.Char('d');
  ASSERT_TRUE(s.WaitForText(23, 4, "Enter the transaction date:"));
  s.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(23, 4, "Enter a memo:["));
  for (char c : std::string("Pay")) s.Char(static_cast<char32_t>(c));
  s.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(5, 22, "Salary and Wages"));
  s.Char('a');
  ASSERT_TRUE(s.WaitForText(23, 4, "Enter the amount: $"));
  for (char c : std::string("12.5")) s.Char(static_cast<char32_t>(c));
  s.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitForText(8, 63, "12.50+")) << s.RowText(8);
  EXPECT_EQ(s.RowText(8).substr(74, 5), "12.50");
  s.Click(23, 70);  // (ESC)
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs::file_size(root_ / "data" / "BANK.DAT"), 120u);
  std::ifstream bal(root_ / "data" / "BANK.BAL", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bal), {}), "12.5\r\n");
}
#endif

#ifdef TAVO_EDIT_PATH
TEST_F(TerminalE2e, PageEditorListsThePageAndLeavesByAClickOnTheQuitLine) {
  const fs::path data = root_ / "data";
  std::ofstream(data / "CONFIG.IFO", std::ios::binary) << "1\r\n1\r\nCOLOR\r\n1\r\n";
  std::ofstream(data / "APP.DAT", std::ios::binary) << "\"MENU1.DAT\"\r\n";
  std::ofstream(data / "MENU1.DAT", std::ios::binary)
      << "\"Office\"\r\n\"Word\",\"D:\",\"WP\",\"WP\",\"N\",0,\"x\"\r\n";
  VtermSession s({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN}, Env(), Data());
  ASSERT_TRUE(s.WaitForText(9, 26, " Choose From Options Below ")) << s.Output();
  EXPECT_EQ(s.Cell(1, 1).text, "░");
  EXPECT_EQ(s.Cell(1, 1).fg, 12);  // the background fill, slot 10: light blue
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(11, 21).bg == 7; }));  // the highlighted item
  s.Key(VTERM_KEY_DOWN);
  s.Key(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(13, 21).bg == 7; }));
  s.Key(VTERM_KEY_ENTER);                                         // List all applications
  ASSERT_TRUE(s.WaitForText(5, 2, "1  D Word")) << s.RowText(5);  // ASCII; glyphs by cell
  EXPECT_EQ(s.Cell(5, 1).text, "║");
  EXPECT_EQ(s.Cell(5, 4).text, "│");
  s.Char('x');
  ASSERT_TRUE(s.WaitForText(9, 26, " Choose From Options Below "));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(11, 21).bg == 7; }));  // the menu starts afresh
  EXPECT_NE(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  // A user's click comes a moment after the menu shows; one sent at the very instant the
  // highlight appears is sometimes not seen, a race not yet understood.
  s.WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  s.Click(19, 40);  // the quit line
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << s.Output();
  EXPECT_FALSE(s.AltScreen());
  std::ifstream page(data / "MENU1.DAT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(page), {}};
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 21);  // completed to 20 entries
}
#endif

}  // namespace
}  // namespace host::e2e
