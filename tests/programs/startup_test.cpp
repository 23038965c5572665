// SPDX-License-Identifier: MIT
// Start-up, refusal and exit of the page editor, the checkbook register and the calendar.
#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "checkbook/checkbook.h"
#include "host/headless/headless.h"
#include "pageedit/program.h"
#include "tests/support/screen_grid.h"
#include "tests/support/script.h"
#include "tests/support/temp_dir.h"

namespace {

using host::ScreenRow;
using tavo_test::TempDir;
using tavo_test::WriteFile;

constexpr const char* kColourConfig = "MENU\r\n1\r\nCOLOR\r\n0\r\n";

// Fills a text to the 80 columns of a screen row. It must not be longer than 80 bytes, or the
// unsigned subtraction wraps to a huge count.
std::string Padded(std::string text) {
  return text + std::string(80 - text.size(), ' ');
}

// The order counts: the directory becomes current before a program looks for its files, and the
// front-end must exist before the machine that refers to it.
struct Startup : ::testing::Test {
  TempDir dir;
  host::Headless frontend;
  pc::Machine machine{frontend};
};

TEST_F(Startup, CalendarRefusesAWrongTokenAtOnce) {
  // No key is scripted, so a refusal that waited for one would run out of script and throw. The
  // exit code is 0 even when refused.
  const kit::RunResult r = calendar::Run(machine, "WRONG");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ScreenRow(machine, 1),
            Padded("   This application is designed to run only with tavorilo PLUS v6.0"));
}

TEST_F(Startup, CalendarRunsItsStartUpAndClearsTheScreenOnExit) {
  WriteFile("CONFIG.IFO", kColourConfig);
  machine.Video().SetCursorPosition(0, {10, 10});
  // Run returns only when the program ends, so the key that ends it has to be queued beforehand.
  frontend.Key(pc::key::kEsc);
  const kit::RunResult r = calendar::Run(machine, TAVO_LAUNCH_TOKEN);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.report, "");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(machine, row), std::string(80, ' '));
  EXPECT_FALSE(machine.View().cursor_visible);
  EXPECT_FALSE(machine.View().pointer_visible);
  // MouseCursorInverted chose the inverted pointer.
  EXPECT_EQ(machine.View().pointer_screen_mask, 0x77FF);
  EXPECT_EQ(machine.View().pointer_cursor_mask, 0x7700);
}

TEST_F(Startup, PageEditorRefusalWaitsForAKey) {
  // Running out of script is the proof that the refusal waits for a key. The message is still on
  // the screen afterwards, and the second run gets the Esc it needs.
  EXPECT_THROW(pageedit::Run(machine, ""), host::ScriptExhausted);
  EXPECT_EQ(ScreenRow(machine, 1), Padded("This module runs only as part of tavorilo PLUS v6.0"));
  frontend.Key(pc::key::kEsc);
  EXPECT_EQ(pageedit::Run(machine, "").exit_code, 0);
  EXPECT_TRUE(frontend.ScriptDone());
}

TEST_F(Startup, PageEditorReportsAMissingConfigFile) {
  // The fresh directory holds no files, so the token is accepted and the start fails at the
  // configuration.
  const kit::RunResult r = pageedit::Run(machine, TAVO_LAUNCH_TOKEN);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("CONFIG.IFO"), std::string::npos);
}

TEST_F(Startup, PageEditorStartsAndLeavesWithThePointerHidden) {
  WriteFile("CONFIG.IFO", kColourConfig);
  // The files form a chain: APP.DAT names the menu file, which must exist as well.
  WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  WriteFile("MENU1.DAT", "\"Office\"\r\n");
  frontend.Key(pc::key::kEsc);  // leaves the option menu
  const kit::RunResult r = pageedit::Run(machine, TAVO_LAUNCH_TOKEN);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(machine.View().cursor_visible);
  EXPECT_FALSE(machine.View().pointer_visible);
}

TEST_F(Startup, CheckbookNeedsNoTokenAndBeepsForAMissingConfig) {
  // BANK.DAT is named here but not written, and the program still ends with 0.
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  frontend.Key(pc::key::kEsc);
  const kit::RunResult r = checkbook::Run(machine, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 2);  // opening and reading CONFIG.IFO
  // Monochrome, and the register stays on the screen for the menu shell to take over.
  EXPECT_EQ(host::ScreenAttr(machine, 1, 1), 0x07);
  // The corner is three bytes in UTF-8, so the three bytes compared are one screen cell.
  EXPECT_EQ(ScreenRow(machine, 1).substr(0, 3), "╔");
}

TEST_F(Startup, CheckbookWithItsConfigRunsQuietly) {
  WriteFile("CONFIG.IFO", kColourConfig);
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  frontend.Key(pc::key::kEsc);
  // Any token will do, as the checkbook does not check it. The frame is now 03h, where the run
  // without a configuration gave 07h.
  EXPECT_EQ(checkbook::Run(machine, "anything").exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 0);
  EXPECT_EQ(host::ScreenAttr(machine, 1, 1), 0x03);
}

// The checkbook's own scheme as its main screen shows it: each text in the colour of its role,
// and plain white in monochrome; the type menu that (I)nsert opens shows its letters in the
// menu-letter colour on the label colour (black on white in monochrome).
TEST(CheckbookScheme, EachRolePaintsInItsColour) {
  struct Painted {
    int row, first, last;
    const char* text;
    std::uint8_t colour;
  };
  const Painted painted[] = {
      {1, 1, 1, "╔", 3},                // frame
      {2, 35, 44, "My Account", 14},    // title
      {4, 3, 8, "Trans.", 11},          // label
      {4, 23, 34, "Free Memory ", 12},  // key
      {5, 57, 57, "√", 14},             // title
      {5, 72, 78, "Balance", 12},       // key
      {21, 1, 1, "┌", 1},               // filler
      {25, 2, 10, "tavorilo ", 7},
      {25, 11, 15, "PLUS ", 15},  // prompt
      {25, 16, 20, "(tm) ", 6},   // trademark
      {25, 21, 24, "v6.0", 7},
  };
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    TempDir dir;
    tavo_test::WriteConfig(mono);
    WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
    host::Headless frontend;
    pc::Machine machine{frontend};
    frontend.Key({'I', 0});
    EXPECT_THROW(checkbook::Run(machine, ""), host::ScriptExhausted);
    EXPECT_EQ(tavo_test::Cells(machine, 8, 20, 21), "A>");
    EXPECT_EQ(host::ScreenAttr(machine, 8, 20), mono ? 0x70 : 0xB4);
    for (const Painted& p : painted) {
      EXPECT_EQ(tavo_test::Cells(machine, p.row, p.first, p.last), p.text);
      for (int column = p.first; column <= p.last; ++column)
        EXPECT_EQ(host::ScreenAttr(machine, p.row, column), mono ? 7 : p.colour)
            << p.text << " at " << p.row << "," << column;
    }
  }
}

}  // namespace
