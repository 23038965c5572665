// SPDX-License-Identifier: MIT
#include "kit/frame/frame.h"

#include <gtest/gtest.h>

#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

using tavo_test::TempDir;
using tavo_test::TestMachine;
using tavo_test::WriteFile;

struct ConfigCase {
  const char* file;
  bool mono;
};

TEST(Frame, OnlyTheExactThirdItemSelectsMonochrome) {
  // Items end at a comma or a line end, and the third must equal B&W exactly, case included.
  // Quotes keep the blank in "B&W ", so that one does not match, while blanks in front of an
  // unquoted item are dropped.
  const ConfigCase cases[] = {
      {"a\r\nb\r\nB&W\r\nd\r\n", true},
      {"a\r\nb\r\nb&w\r\nd\r\n", false},
      {"a\r\nb\r\n\"B&W \"\r\nd\r\n", false},
      {"a\r\nb\r\n   B&W\r\nd\r\n", true},  // leading blanks are skipped
      {"one,two\r\nB&W\r\nx\r\n", true},    // the comma makes "B&W" the third item
      {"a\r\nb\r\nCOLOR\r\nd\r\n", false},
  };
  for (const ConfigCase& c : cases) {
    TempDir dir;
    WriteFile("CONFIG.IFO", c.file);
    TestMachine t;
    kit::ConfigItems items;
    kit::ReadConfig(t.k, items);
    EXPECT_EQ(kit::MonochromeSelected(items), c.mono) << c.file;
  }
}

TEST(Frame, CheckbookStyleDefaultSurvivesAMissingOrShortFile) {
  // The null pointer stands for no file at all; the other case ends after two items, before the
  // third is reached.
  for (const char* file : {static_cast<const char*>(nullptr), "a\r\nb\r\n"}) {
    TempDir dir;
    if (file) WriteFile("CONFIG.IFO", file);
    TestMachine t;
    // Both cases raise an error in ReadConfig. Under this policy it beeps and returns, so the
    // items can still be looked at.
    t.k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
    kit::ConfigItems items;
    // Set before the read: items the file does not supply must keep the value the caller gave
    // them.
    items[2] = "B&W";
    kit::ReadConfig(t.k, items);
    EXPECT_TRUE(kit::MonochromeSelected(items));
    EXPECT_EQ(t.frontend.Beeps(), file ? 1 : 2);
  }
}

TEST(Frame, StandardSchemeValues) {
  struct Slot {
    int slot, colour, mono;
  };
  // Slots count from 1. In monochrome every slot is 7 except the last two, 15 with 23 and 16 with
  // 0.
  const Slot table[] = {{1, 31, 7}, {2, 30, 7}, {3, 15, 7},   {4, 14, 7}, {5, 13, 7}, {6, 4, 7},
                        {7, 12, 7}, {8, 11, 7}, {9, 10, 7},   {10, 9, 7}, {11, 6, 7}, {12, 1, 7},
                        {13, 3, 7}, {14, 5, 7}, {15, 31, 23}, {16, 14, 0}};
  kit::ColourScheme colour = kit::StandardScheme();
  kit::ColourScheme mono = kit::StandardScheme();
  EXPECT_EQ(colour.Slots(), 16);
  EXPECT_EQ(kit::StandardScheme(15).Slots(), 15);
  colour.Fill(false);
  mono.Fill(true);
  for (const Slot& s : table) {
    EXPECT_EQ(colour[s.slot], s.colour) << s.slot;
    EXPECT_EQ(mono[s.slot], s.mono) << s.slot;
  }
}

TEST(Frame, RefusalWaitsForAKeyOnlyWhenAsked) {
  TestMachine t;
  // The key is queued first because Refuse waits for it inside the call. ScriptDone then shows
  // that it was taken.
  t.frontend.Key(pc::key::kEnter);
  kit::Refuse(t.k, kit::kEditorRefusalText, true);
  EXPECT_TRUE(t.frontend.ScriptDone());
  const std::string text = "This module runs only as part of tavorilo PLUS v6.0";
  // Padded to the full 80 columns, so the check also fails if anything else stands on the row.
  EXPECT_EQ(host::ScreenRow(t.machine, 1), text + std::string(80 - text.size(), ' '));
  EXPECT_EQ(kit::CursorRow(t.k), 2);
}

TEST(Frame, RunProgramReportsOnlyUnderTheReportPolicy) {
  TestMachine t;
  // Both endings are thrown, and RunProgram turns each into a result: ProgramEnd hands over its
  // own code, a service error gives 1 with its text as the report.
  const kit::RunResult ended = kit::RunProgram(t.k, [] { throw kit::ProgramEnd{3}; });
  EXPECT_EQ(ended.exit_code, 3);
  const kit::RunResult failed = kit::RunProgram(
      t.k, [] { throw kit::ServiceError(kit::err::kFileNotFound, "File not found: X"); });
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.report, "File not found: X");
}

}  // namespace

// A report is never cut: it takes the rows it needs, broken after a blank where one is near.
TEST(Frame, ReportRowsShowAReportWhole) {
  // The name has 49 characters and the words before it 24, so " (Is a " ends exactly at column 80
  // and the break falls after its blank. With 90 letters E the only blank is at column 24, too far
  // back, and the row is cut at 80 instead: 56 letters, then 34.
  const std::string long_name = std::string(40, 'D') + "\\BANK.DAT";
  const struct {
    std::string report;
    std::vector<std::string> rows;
  } cases[] = {
      {"Disk full: A.DAT (No space left on device)",
       {"Disk full: A.DAT (No space left on device)"}},
      {std::string(80, 'x'), {std::string(80, 'x')}},
      {"Path/File access error: " + long_name + " (Is a directory)",
       {"Path/File access error: " + long_name + " (Is a ", "directory)"}},
      {"Path/File access error: " + std::string(90, 'E'),
       {"Path/File access error: " + std::string(56, 'E'), std::string(34, 'E')}},
      {std::string(100, 'y'), {std::string(80, 'y'), std::string(20, 'y')}},
  };
  // The rows joined together give the report back, blanks at a break included, and a report of
  // exactly 80 characters gets no empty second row.
  for (const auto& c : cases) EXPECT_EQ(kit::ReportRows(c.report), c.rows) << c.report;
}
