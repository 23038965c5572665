// SPDX-License-Identifier: MIT
// The entry editor: the form, the field loop, the flag rules, the save checks, and the pickers
// (applications, drives, directories, files) with their keys and mouse.
#include <sys/stat.h>

#include "host/commands/command_runner.h"
#include "pc/dos_drives.h"
#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

// Drives the page editor with scripted keys and clicks, then checks the screen, the beeps and the
// page file that results. Edit opens an entry by way of the menu. From the form, F1 saves and Esc
// aborts, both back to the menu, where one more Esc ends the run. RunUntilIdle stops with the form
// or list still on screen, so a test that goes on afterwards types its way in from the menu again.
// Line reads one entry back from the file, and Drives replaces the drive table that the pickers
// work from.
class EntryEditor : public PageEditorTest {
 protected:
  // Option 1, then entry n of the applications list.
  void Edit(int n) {
    Option(1);
    // The list opens on entry 1, so entry n is n - 1 steps down.
    for (int i = 1; i < n; ++i) Keys({kDown});
    Keys({kEnter});
  }
  std::string Line(int n) {  // entry n's line of the page file
    const std::string bytes = PageBytes();
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = bytes.find("\r\n", at) + 2;
    return bytes.substr(at, bytes.find("\r\n", at) + 2 - at);
  }
  std::string Status() { return Row(25); }
  // The keys count letters from 0: 0 is A, 2 is C, 3 is D. A letter left out of roots is a missing
  // drive.
  void Drives(const std::map<int, std::filesystem::path>& roots) {
    machine_.Dos().SetDriveMap(std::make_unique<pc::DriveTable>(roots));
  }
};

TEST_F(EntryEditor, ANewEntryIsTypedAndSaved) {
  FullPage("Office", "", 0);
  Edit(1);
  Text("Word");
  Keys({kEnter});
  Text("d");  // a full one-cell field moves on by itself
  Text("WP");
  Keys({kEnter});
  Text("WP");
  // The first Enter leaves the run file; the next two pass the password and fast load flags at
  // their defaults, N and Y, which together give code B. The y then sets the parameters flag,
  // stored as the byte FE before the run file.
  Keys({kEnter, kEnter, kEnter});
  Text("y");
  Keys({F(1), kEsc});
  const kit::RunResult r = Run();
  ASSERT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "WP", "\xFEWP", "B"));
  EXPECT_EQ(PageBytes().substr(0, 10), "\"Office\"\r\n");
}

TEST_F(EntryEditor, TheFormShowsAStoredEntryWithItsFlags) {
  FullPage("Office", EntryLine("Word", "D:", "APPS\\WP", "\xFEWP", "B"), 1);
  Edit(1);
  RunUntilIdle();
  EXPECT_EQ(Cells(3, 6, 73),
            "(ESC) to Abort             Edit                  Press <F1> to Save.");
  EXPECT_EQ(Cells(8, 4, 46), "     Title:>Word                          <");
  EXPECT_EQ(Cells(10, 4, 17), "     Drive:>D<");
  // The form puts a backslash before the directory; the page file holds it without one.
  EXPECT_EQ(Cells(12, 4, 25), " Directory:>\\APPS\\WP  ");
  EXPECT_EQ(Cells(14, 4, 19), "  Run File:>WP  ");
  EXPECT_EQ(Cells(16, 16, 16), "N");
  EXPECT_EQ(Cells(18, 16, 16), "Y");
  EXPECT_EQ(Cells(20, 16, 16), "Y");
  EXPECT_EQ(Attr(8, 20), 0x70);
  EXPECT_NE(Status().find("Enter the name or title you want to show up"), std::string::npos);
}

// Keys after picking entry 1 ("Word", D:, WP, WP, code N) and what entry 1's line is after.
struct EditCase {
  const char* name;
  // The keys must lead back to the menu, as the test adds just one Esc to end the run.
  std::vector<pc::KeyCode> keys;
  std::string line_after;
  int beeps = 0;
  // GoogleTest prints a parameter through PrintTo; without it a failure would show the struct as
  // raw bytes.
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};
class EntryEdits : public EntryEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EntryEdits, LeaveTheEntryAsExpected) {
  FullPage("Office", EntryLine("Word", "D:", "WP", "WP", "N"), 1);
  Edit(1);
  for (pc::KeyCode k : GetParam().keys) frontend.Key(k);
  Keys({kEsc});
  const kit::RunResult r = Run();
  ASSERT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(Line(1), GetParam().line_after);
  // A refused save is silent, so the cases with an empty field expect 0 beeps. The 2 beeps come
  // from the two keys that the drive field turns down.
  EXPECT_EQ(frontend.Beeps(), GetParam().beeps);
}

const pc::KeyCode kAltC = pc::key::kAltC;
// Up from the title wraps to the last field, so one step reaches the parameters flag and two reach
// fast load; Enter on the last field wraps the other way. A quote is turned into a blank and outer
// blanks are dropped at save: quote, A, quote is stored as A, and a lone quote as nothing, which
// is refused. After a refusal the form stays open, so the next letter and F1 complete the same
// entry.
INSTANTIATE_TEST_SUITE_P(
    Fields, EntryEdits,
    ::testing::Values(
        EditCase{"EscAborts", {kTab, K('x'), kEsc}, EntryLine("Word", "D:", "WP", "WP", "N")},
        EditCase{"SaveAsIs", {F(1)}, EntryLine("Word", "D:", "WP", "WP", "N")},
        EditCase{"LowerCaseDriveIsUpperCased",
                 {kTab, K('a'), F(1)},
                 EntryLine("Word", "A:", "WP", "WP", "N")},
        EditCase{"DriveTakesOnlyLetters",
                 {kTab, K('5'), K(':'), F(1)},
                 EntryLine("Word", "D:", "WP", "WP", "N"),
                 2},
        EditCase{"AnyLetterButNMakesFastLoadY",
                 {kUp, kUp, K('x'), F(1)},
                 EntryLine("Word", "D:", "WP", "WP", "B")},
        EditCase{"UpFromTheTitleReachesTheParametersFlag",
                 {kUp, K('Y'), F(1)},
                 EntryLine("Word", "D:", "WP", "\xFEWP", "N")},
        EditCase{"EnterOnTheParametersFlagGoesToTheTitle",
                 {kUp, kEnter, kAltC, K('Z'), F(1)},
                 EntryLine("Z", "D:", "WP", "WP", "N")},
        EditCase{"QuotesBecomeBlanks",
                 {kAltC, K('"'), K('A'), K('"'), F(1)},
                 EntryLine("A", "D:", "WP", "WP", "N")},
        EditCase{"AnEmptyTitleIsNotSaved",
                 {kAltC, F(1), K('T'), F(1)},
                 EntryLine("T", "D:", "WP", "WP", "N")},
        EditCase{"ALoneQuoteCountsAsEmpty",
                 {kAltC, K('"'), F(1), K('Q'), F(1)},
                 EntryLine("Q", "D:", "WP", "WP", "N")},
        EditCase{"AnEmptyRunFileIsNotSaved",
                 {kTab, kTab, kTab, kAltC, F(1), K('R'), F(1)},
                 EntryLine("Word", "D:", "WP", "R", "N")}),
    [](const auto& info) { return info.param.name; });

TEST_F(EntryEditor, ABlankDriveIsOfferedAsCAndEditingResumesThere) {
  FullPage("Office", "\"Word\",\"\",\"WP\",\"WP\",\"N\",0,\"" + kMark + "\"\r\n", 1);
  Edit(1);
  Keys({F(1)});
  RunUntilIdle();
  EXPECT_EQ(Cells(10, 16, 16), "C");
  EXPECT_NE(Status().find("Enter the letter that represents the drive"), std::string::npos);
  Edit(1);
  // The run above stopped before a save, so the drive is still blank here: the first F1 puts C in
  // the field and goes there, the second saves it.
  Keys({F(1), F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "C:", "WP", "WP", "N"));
}

TEST_F(EntryEditor, AFreeSlotSavedAtOnceResumesAtTheTitle) {
  FullPage("Office", "", 0);
  Edit(3);
  // A free slot has neither title nor run file. The title is what the save asks for first, and the
  // page file stays as it was.
  Keys({F(1)});
  RunUntilIdle();
  EXPECT_NE(Status().find("Enter the name or title"), std::string::npos) << Status();
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + FreeLines(20));
}

TEST_F(EntryEditor, AProtectedEntryIsCheckedAndItsPasswordTypedAgainAtSave) {
  FullPage("Office", EntryLine("Word", "D:", "WP", "WP", "N"), 1);
  Edit(1);
  // Three steps up from the title pass parameters and fast load and stop at the password flag.
  // Setting it turns code N into Y.
  Keys({kUp, kUp, kUp, K('y'), F(1)});  // password wanted
  Text("ab");
  Keys({kEnter});
  Text("a");
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  const std::string line = Line(1);
  // Thirty characters reach just past the quote that opens the password text, so its stored form
  // is left out of the comparison.
  EXPECT_EQ(line.substr(0, 30), "\"Word\",\"D:\",\"WP\",\"WP\",\"Y\",26,\"");
  // Opening it again asks for the password; saving asks for a new one.
  Edit(1);
  Text("ab");
  Keys({kEnter, F(1)});
  RunUntilIdle();
  EXPECT_NE(Row(20).find("Enter Password (six characters or less):"), std::string::npos);
}

// ---- the pickers ----------------------------------------------------------------------------

TEST_F(EntryEditor, TheApplicationsListShowsNumbersTitlesAndDots) {
  FullPage("Office", EntryLine("Word", "D:", "WP", "WP", "N"), 1);
  Option(1);
  RunUntilIdle();
  EXPECT_EQ(Cells(2, 42, 58), "Applications List");
  EXPECT_EQ(Cells(3, 39, 75),
            "▓►"
            "1  Word" +
                std::string(26, '.') + "◄▓");
  EXPECT_EQ(Cells(4, 41, 73), "2  " + std::string(30, '.'));
  EXPECT_EQ(Attr(3, 41), 0x70);
}

TEST_F(EntryEditor, TheDriveListLeavesMissingLettersAsBlankRowsAtTheEnd) {
  const std::filesystem::path a = dir.Path() / "a", d = dir.Path() / "d";
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(d);
  Drives({{0, a}, {2, "/"}, {3, d}});
  FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, F(2)});
  RunUntilIdle();
  EXPECT_EQ(Cells(8, 29, 34), "Drives");
  // B has no root, so C and D close up below A, and the gap shows as a blank row after D.
  EXPECT_EQ(Cells(9, 28, 38), "A Drive    ");
  EXPECT_EQ(Cells(10, 28, 38), "C Drive    ");
  EXPECT_EQ(Cells(11, 28, 38), "D Drive    ");
  EXPECT_EQ(Cells(12, 28, 38), std::string(11, ' '));
  // A blank row leaves the drive; a letter row sets it.
  Edit(1);
  // The list opens on its first row, A, although the field holds C: three steps down reach the
  // blank row, two reach D.
  Keys({kTab, F(2), kDown, kDown, kDown, kEnter, F(1)});
  Edit(1);
  RunUntilIdle();
  EXPECT_EQ(Cells(10, 16, 16), "C");
  Edit(1);
  Keys({kTab, F(2), kDown, kDown, kEnter, F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "WP", "WP", "N"));
}

TEST_F(EntryEditor, ManyDrivesMoveTheDriveListUpToFitTheScreen) {
  std::map<int, std::filesystem::path> roots{{2, "/"}};
  for (int d = 0; d < 20; ++d)
    if (d != 2) roots[d] = dir.Path();
  Drives(roots);
  FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, F(2)});
  RunUntilIdle();
  // With its first row on row 9, as for a short list, twenty rows would run to row 28. From row 4
  // they end on row 23, which leaves row 24 for the border and row 25 for the status line.
  EXPECT_EQ(Cells(3, 29, 34), "Drives");  // top row 4 for 20 rows
  EXPECT_EQ(Cells(23, 28, 38), "T Drive    ");
  EXPECT_EQ(Cells(24, 38, 38), "↓");  // the bottom border on row 24
  EXPECT_NE(Status().find("Use up or down arrow keys"), std::string::npos);
}

TEST_F(EntryEditor, AnUnreadableDriveOffersNoDirectoriesAndKeepsTheEntry) {
  Drives({{2, "/"}, {3, dir.Path() / "missing"}});
  // The fake tree program records its command lines in runs, so an empty runs shows that the
  // unreadable drive was noticed before a launch.
  FakeTree();
  FullPage("Office", EntryLine("Word", "D:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, F(2), F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "WP", "WP", "N"));
}

TEST_F(EntryEditor, TheDirectoryListOffersTheDrivesOwnLinesAndKeepsThePathBelowTheRoot) {
  // The list for C: is read from this file. The D: line is passed over, so three items fill rows 3
  // to 5, and two steps down from the root reach C:\UTIL\EDIT.
  tavo_test::WriteFile("CDIRTREE.001", "C:\\\r\nC:\\UTIL\r\nD:\\OTHER\r\nC:\\UTIL\\EDIT\r\n");
  FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, F(2)});
  RunUntilIdle();
  EXPECT_EQ(Cells(2, 35, 48), "Directory List");
  EXPECT_EQ(Cells(5, 34, 73), "C:\\UTIL\\EDIT" + std::string(28, ' '));
  EXPECT_EQ(Cells(6, 31, 33), " ╚═");  // three lines: the bottom border
  Edit(1);
  Keys({kTab, kTab, F(2), kDown, kDown, kEnter, F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "C:", "UTIL\\EDIT", "WP", "N"));
  EXPECT_TRUE(runs.empty());
}

TEST_F(EntryEditor, AnotherDrivesListComesFromTheTreeProgramAndNeverFromAnOldFile) {
  Drives({{2, "/"}, {3, dir.Path()}});  // D: is the current directory
  // This is the name the tree program is told to write. As the fake writes nothing, the leftover
  // would be taken for the new list if it were not removed first.
  tavo_test::WriteFile("DIRFILE1.DAT", "D:\\OLD\r\n");
  FakeTree();  // writes nothing
  FullPage("Office", EntryLine("Word", "d:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, F(2)});
  RunUntilIdle();
  EXPECT_EQ(runs, std::vector<std::string>{"TAVOTREE D:DIRFILE1.DAT"});
  EXPECT_FALSE(std::filesystem::exists("DIRFILE1.DAT"));
  EXPECT_NE(Status().find("Enter the name of the directory"), std::string::npos) << Status();
}

// The whole chain: the editor runs the real TAVOTREE beside it (found by the command runner,
// never in the data directory), which lists drive D: through the same settings file.
TEST_F(EntryEditor, AnotherDrivesDirectoriesComeFromTheRealTreeProgram) {
  const std::filesystem::path drive = dir.Path() / "drive", config = dir.Path() / "config";
  std::filesystem::create_directories(drive / "util" / "edit");
  std::filesystem::create_directories(config / "tavorilo");
  // The tree program is a process of its own and can't see the drive table set in this one, so the
  // settings file must give D: the same root.
  tavo_test::WriteFile(config / "tavorilo" / "tavo.ini", "[drives]\nD = " + drive.string() + "\n");
  // A decoy in the data directory: if it were the one started, WRONG.TXT would appear.
  tavo_test::WriteFile("TAVOTREE", "#!/bin/sh\necho not me > WRONG.TXT\n");
  ::chmod("TAVOTREE", 0755);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  machine_.SetCommandRunner(std::make_unique<host::SpawnRunner>(
      host::TerminalHooks{}, std::filesystem::path(TAVOTREE_EXE).parent_path()));
  Drives({{2, "/"}, {3, drive}});
  FullPage("Office", EntryLine("Word", "D:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, F(2), kDown, kDown, kEnter, F(1), kEsc});
  // The result is kept so that the variable is unset before the ASSERT, which returns from the
  // test when it fails.
  const kit::RunResult r = Run();
  ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(tavo_test::ReadFile("DIRFILE1.DAT"), "D:\\\r\nD:\\UTIL\r\nD:\\UTIL\\EDIT\r\n");
  EXPECT_FALSE(std::filesystem::exists("WRONG.TXT"));
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "UTIL\\EDIT", "WP", "N"));
}

TEST_F(EntryEditor, ADirectoryTooLongForTheFieldIsRefused) {
  // Below the root this is 40 + 1 + 20 = 61 characters, more than the field takes. The refusal
  // beeps once and leaves WP in place, so F1 saves the entry unchanged.
  const std::string deep = "C:\\" + std::string(40, 'A') + "\\" + std::string(20, 'B');
  tavo_test::WriteFile("CDIRTREE.001", deep + "\r\n");
  FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, F(2), kEnter, F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 1);
  EXPECT_EQ(Line(1), EntryLine("Word", "C:", "WP", "WP", "N"));
}

TEST_F(EntryEditor, TheFileListGivesTheNameWithoutItsExtension) {
  Drives({{2, "/"}, {3, dir.Path()}});  // D: is the current directory
  std::filesystem::create_directory("apps");
  // Lower case on disk, while the entry says APPS: the lookup ignores case and the list shows
  // upper case.
  tavo_test::WriteFile("apps/edit.exe", "");
  tavo_test::WriteFile("apps/README", "");
  FullPage("Office", EntryLine("Word", "D:", "APPS", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, kTab, F(2)});
  RunUntilIdle();
  EXPECT_EQ(Cells(2, 56, 64), "File List");
  EXPECT_EQ(Cells(3, 55, 68), "EDIT.EXE      ");
  EXPECT_EQ(Cells(4, 55, 68), "README        ");
  Edit(1);
  Keys({kTab, kTab, kTab, F(2), kDown, kEnter, F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "APPS", "README", "N"));
  Edit(1);
  Keys({kTab, kTab, kTab, F(2), kEnter, F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "D:", "APPS", "EDIT", "N"));
}

TEST_F(EntryEditor, ABlankDirectoryListsTheRootOfTheDrive) {
  Drives({{2, "/"}, {3, dir.Path()}});  // D: is the current directory
  FullPage("Office", EntryLine("Word", "D:", "", "WP", "N"), 1);
  Edit(1);
  Keys({kTab, kTab, kTab, F(2)});
  RunUntilIdle();
  EXPECT_EQ(Cells(3, 55, 68), "APP.DAT       ");
  EXPECT_EQ(Cells(4, 55, 68), "CONFIG.IFO    ");
  EXPECT_EQ(Cells(5, 55, 68), "MENU1.DAT     ");
}

// Twenty directories in a window of 19 rows (rows 3 to 21 from column 34).
class Scrolling : public EntryEditor {
 protected:
  Scrolling() {
    std::string tree = "C:\\\r\n";
    // The root and DIR101 to DIR119 make twenty items, one more than the window holds, so a single
    // scroll reaches the end.
    for (int i = 1; i < 20; ++i) tree += "C:\\DIR" + std::to_string(100 + i) + "\r\n";
    tavo_test::WriteFile("CDIRTREE.001", tree);
    FullPage("Office", EntryLine("Word", "C:", "WP", "WP", "N"), 1);
    Edit(1);
    Keys({kTab, kTab, F(2)});
  }
  int HighlightedRow() {
    for (int row = 3; row <= 21; ++row)
      if (Attr(row, 34) == 0x70) return row;
    return 0;
  }
};

TEST_F(Scrolling, DownScrollsByOneAtTheBottomAndStopsAtTheLastItem) {
  // Eighteen steps go from row 3 to row 21 without a scroll. In the second run the nineteenth
  // scrolls by one to DIR119, and the last two of the 21 have no effect.
  for (int i = 0; i < 18; ++i) Keys({kDown});
  RunUntilIdle();
  EXPECT_EQ(HighlightedRow(), 21);
  EXPECT_EQ(Cells(3, 34, 36), "C:\\");
  Edit(1);
  Keys({kTab, kTab, F(2)});
  for (int i = 0; i < 21; ++i) Keys({kDown});
  RunUntilIdle();
  EXPECT_EQ(HighlightedRow(), 21);
  EXPECT_EQ(Cells(3, 34, 42), "C:\\DIR101");
  EXPECT_EQ(Cells(21, 34, 42), "C:\\DIR119");
}

TEST_F(Scrolling, UpAtTheFirstItemDoesNothing) {
  Keys({kUp});
  RunUntilIdle();
  EXPECT_EQ(HighlightedRow(), 3);
  EXPECT_EQ(Cells(3, 34, 36), "C:\\");
}

// The down arrow sits on the bottom border, row 22, column 73. A tick is about 55 ms.
TEST_F(Scrolling, AClickOnTheDownArrowIsOneStep) {
  // 80 ms is longer than one tick but ends well within the 3-tick wait of about 165 ms, so no
  // second step follows.
  frontend.Press(22, 73).Wait(std::chrono::milliseconds(80)).Release();
  RunUntilIdle();
  EXPECT_EQ(HighlightedRow(), 4);  // after its 3-tick wait
}

TEST_F(Scrolling, HoldingTheDownArrowWaitsTwiceThenStepsEachTick) {
  frontend.Press(22, 73).Wait(std::chrono::milliseconds(1000)).Release();
  RunUntilIdle();
  // Two steps in the first 6 ticks, then one a tick: about 14 in 18 ticks (3-tick steps
  // throughout would give 6, no waits 18).
  const int steps = HighlightedRow() - 3;
  // The margin of two allows for timing and still shuts out 6 and 18. Up to 18 steps fit in the
  // window without a scroll, so the row difference is the true number of steps.
  EXPECT_GE(steps, 12);
  EXPECT_LE(steps, 16);
}

TEST_F(Scrolling, ARightClickClosesTheListWithoutAChoiceAndRestoresTheScreen) {
  // Uses up the keys queued by the constructor, so that the next run can stop at the directory
  // field with no list open and give the screen to compare with.
  RunUntilIdle();
  Edit(1);
  Keys({kTab, kTab});
  RunUntilIdle();
  const std::string before = host::ScreenText(machine_);
  Edit(1);
  Keys({kTab, kTab, F(2)});
  Click(10, 10, 2);
  RunUntilIdle();
  EXPECT_EQ(host::ScreenText(machine_), before);
}

TEST_F(Scrolling, AClickOnARowPicksIt) {
  // Row 3 is the root, so row 5 is DIR102. The click picks it at once, with no Enter.
  Click(5, 40);
  Keys({F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Line(1), EntryLine("Word", "C:", "DIR102", "WP", "N"));
}

}  // namespace
}  // namespace pageedit_test
