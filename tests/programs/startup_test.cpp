// SPDX-License-Identifier: MIT
// Start-up, refusal and exit of the page editor, the checkbook register and the calendar.
#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "checkbook/checkbook.h"
#include "host/headless/headless.h"
#include "pageedit/program.h"
#include "tests/support/temp_dir.h"

namespace {

using host::ScreenRow;
using tavo_test::TempDir;
using tavo_test::WriteFile;

constexpr const char* kColourConfig = "MENU\r\n1\r\nCOLOR\r\n0\r\n";

std::string Padded(std::string text) {
  return text + std::string(80 - text.size(), ' ');
}

struct Startup : ::testing::Test {
  TempDir dir;
  host::Headless frontend;
  pc::Machine machine{frontend};
};

TEST_F(Startup, CalendarRefusesAWrongTokenAtOnce) {
  const kit::RunResult r = calendar::Run(machine, "WRONG");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(ScreenRow(machine, 1),
            Padded("   This application is designed to run only with tavorilo PLUS v6.0"));
}

TEST_F(Startup, CalendarRunsItsStartUpAndClearsTheScreenOnExit) {
  WriteFile("CONFIG.IFO", kColourConfig);
  machine.Video().SetCursorPosition(0, {10, 10});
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
  EXPECT_THROW(pageedit::Run(machine, ""), host::ScriptExhausted);
  EXPECT_EQ(ScreenRow(machine, 1), Padded("This module runs only as part of tavorilo PLUS v6.0"));
  frontend.Key(pc::key::kEsc);
  EXPECT_EQ(pageedit::Run(machine, "").exit_code, 0);
  EXPECT_TRUE(frontend.ScriptDone());
}

TEST_F(Startup, PageEditorReportsAMissingConfigFile) {
  const kit::RunResult r = pageedit::Run(machine, TAVO_LAUNCH_TOKEN);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("CONFIG.IFO"), std::string::npos);
}

TEST_F(Startup, PageEditorStartsAndLeavesWithThePointerHidden) {
  WriteFile("CONFIG.IFO", kColourConfig);
  WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  WriteFile("MENU1.DAT", "\"Office\"\r\n");
  frontend.Key(pc::key::kEsc);  // leaves the option menu
  const kit::RunResult r = pageedit::Run(machine, TAVO_LAUNCH_TOKEN);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(machine.View().cursor_visible);
  EXPECT_FALSE(machine.View().pointer_visible);
}

TEST_F(Startup, CheckbookNeedsNoTokenAndBeepsForAMissingConfig) {
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  frontend.Key(pc::key::kEsc);
  const kit::RunResult r = checkbook::Run(machine, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 2);  // opening and reading CONFIG.IFO
  // Monochrome, and the register stays on the screen for the menu shell to take over.
  EXPECT_EQ(host::ScreenAttr(machine, 1, 1), 0x07);
  EXPECT_EQ(ScreenRow(machine, 1).substr(0, 3), "╔");
}

TEST_F(Startup, CheckbookWithItsConfigRunsQuietly) {
  WriteFile("CONFIG.IFO", kColourConfig);
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  frontend.Key(pc::key::kEsc);
  EXPECT_EQ(checkbook::Run(machine, "anything").exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 0);
  EXPECT_EQ(host::ScreenAttr(machine, 1, 1), 0x03);
}

TEST(CheckbookScheme, ColourAndMonochromeValues) {
  kit::ColourScheme s = checkbook::CheckbookScheme();
  ASSERT_EQ(s.Slots(), 9);
  s.Fill(false);
  EXPECT_EQ(s[checkbook::kFrame], 3);
  EXPECT_EQ(s[checkbook::kMenuLetter], 4);
  s.Fill(true);
  EXPECT_EQ(s[checkbook::kPrompt], 7);
  EXPECT_EQ(s[checkbook::kMenuLetter], 0);
}

}  // namespace
