// SPDX-License-Identifier: MIT
// The main screen: its layout, the month grid, moving the selected date by keys and clicks,
// and the note indicator.
#include "kit/console/data_lock.h"
#include "tests/calendar/calendar_fixture.h"

namespace {

using calendar_test::CalendarTest;
using calendar_test::Note;
namespace key = pc::key;

// Base of the screen tests. A test queues keys or pointer actions, runs the calendar until the
// script is used up, and then reads the characters and attributes left on the screen.
class MonthView : public CalendarTest {
 protected:
  // The selected day as the grid (rows 8 to 13, columns 8 to 35) shows it: the highlighted cells.
  std::string Selected() {
    std::string selected;
    // The whole grid is searched, and every highlighted cell is added. A second highlighted day
    // would therefore lengthen the result and fail the comparison, and no highlight gives an empty
    // text. A day is two cells wide, so the 7th reads " 7".
    for (int row = 8; row <= 13; ++row)
      for (int column = 8; column <= 35; ++column)
        if (Attr(row, column) == 0x70) selected += Cells(row, column, column);
    return selected;
  }
};

TEST_F(MonthView, TheFullScreenOfMarch2024) {
  RunUntilIdle();
  const std::string expected =
      "┌──────────────────────────────────────────────────────────────────────────────┐\n"
      "│ ESC=Quit  (D)ate  (A)ll  (N)ew  (L)ist               Calender Note Pad       │\n"
      "├──────────────────────────────────────────────────────────────────────────────┤\n"
      "│               March 2024                   Current Date: 03-07-2024          │\n"
      "│    ╔════════════════════════════════════════════════════════════════════╗    │\n"
      "│    ║    S   M   T   W   T   F   S    │         Change Calender          ║    │\n"
      "│    ║   ──────────────────────────    │                                  ║    │\n"
      "│    ║                        1   2    │   PgUp/PgDn.......Change Month   ║    │\n"
      "│    ║    3   4   5   6   7   8   9    │                                  ║    │\n"
      "│    ║   10  11  12  13  14  15  16    │   Up/Down..........Change Week   ║    │\n"
      "│    ║   17  18  19  20  21  22  23    │                                  ║    │\n"
      "│    ║   24  25  26  27  28  29  30    │   Left/Right........Change Day   ║    │\n"
      "│    ║   31                            │                                  ║    │\n"
      "│    ╚════════════════════════════════════════════════════════════════════╝    │\n"
      "└──────────────────────────────────────────────────────────────────────────────┘\n";
  // The expected text holds the frame's 15 rows, and the screen is cut to the same length in
  // bytes, so whatever stands below is left to other checks.
  EXPECT_EQ(host::ScreenText(machine_).substr(0, expected.size()), expected);
  EXPECT_EQ(Row(16), std::string(80, ' '));
  // The frame, the top bar (plain words, hot letters, the title; the indicator steady with no
  // note today) and the line of the month and today's date.
  EXPECT_EQ(AttrMap(1, 1, 4, 80, {{'f', 1}, {'h', 6}, {'w', 7}, {'t', 4}, {'e', 12}, {'d', 15}}),
            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff\n"
            "ffhhhwwwwwffwhwwwwffwhwwwffwhwwwffwhwwwwffffffffffffffftttttttttttttttttffffffff\n"
            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff\n"
            "ffffffffffffffffeeeeeeeeeeeffffffffffffffffffddddddddddddddddddddddddfffffffffff\n");
  // Colours: box, heading, label, selected day, help key names.
  EXPECT_EQ(Attr(5, 6), 9);
  EXPECT_EQ(Attr(6, 11), 14);
  EXPECT_EQ(Attr(7, 10), 11);
  // A day takes four columns and its number the last two of them. Thursday is the fifth day of the
  // week, so its field starts at 8 + 4 * 4 = 24 and the digits stand in 26 and 27. Both are
  // checked because the highlight covers the blank before a single digit too.
  EXPECT_EQ(Attr(9, 26), 0x70);  // the 7th
  EXPECT_EQ(Attr(9, 27), 0x70);
  // The 6th, four columns to the left, must not be caught by the highlight.
  EXPECT_EQ(Attr(9, 22), 7);
  EXPECT_EQ(Attr(8, 48), 4);
  EXPECT_EQ(Attr(8, 53), 7);
  // This cell is the D of (D)ate, which doubles as the indicator. Its steady colour is that of the
  // other hot letters.
  EXPECT_EQ(Attr(2, 14), 6);  // no note today: the indicator is steady
}

// A month's grid, rows 8 to 13 from column 8, with its title and the selected day.
struct GridCase {
  const char* name;
  pc::Date today;
  std::vector<pc::KeyCode> keys;
  const char* title;  // row 4, columns 16 to 28
  // Always six rows, each with a line end, so rows the month does not use are checked to be blank.
  const char* grid;
  const char* selected;
  // Lets the test framework print a failing case by its name instead of its raw bytes.
  friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};
class Grids : public MonthView, public ::testing::WithParamInterface<GridCase> {};

TEST_P(Grids, ShowTheMonthInItsRows) {
  const GridCase& c = GetParam();
  Today(c.today.year, c.today.month, c.today.day);
  for (pc::KeyCode k : c.keys) Keys({k});
  RunUntilIdle();
  // The range is 13 columns wide, the length of "February 2015". A shorter title is compared with
  // its trailing blank, so remains of a longer one would show.
  EXPECT_EQ(Cells(4, 16, 28), c.title);
  EXPECT_EQ(Region(8, 8, 13, 35), c.grid);
  EXPECT_EQ(Selected(), c.selected);
}

// The months are chosen for their shape. January 2022 begins on a Saturday: 6 blanks and 31 days
// make 37 fields, more than five rows of 7 hold. February 2015 begins on a Sunday and fills
// exactly four rows.
INSTANTIATE_TEST_SUITE_P(
    MonthView, Grids,
    ::testing::Values(GridCase{"SixRowsInJanuary2022",
                               {2022, 1, 15},
                               {},
                               "January 2022 ",
                               "                           1\n"
                               "   2   3   4   5   6   7   8\n"
                               "   9  10  11  12  13  14  15\n"
                               "  16  17  18  19  20  21  22\n"
                               "  23  24  25  26  27  28  29\n"
                               "  30  31                    \n",
                               "15"},
                      GridCase{"FourRowsInFebruary2015",
                               {2015, 2, 1},
                               {},
                               "February 2015",
                               "   1   2   3   4   5   6   7\n"
                               "   8   9  10  11  12  13  14\n"
                               "  15  16  17  18  19  20  21\n"
                               "  22  23  24  25  26  27  28\n"
                               "                            \n"
                               "                            \n",
                               " 1"},
                      // Left from the first of January leaves no trace of January's sixth row.
                      GridCase{"LeftFromTheFirstOfJanuary",
                               {2022, 1, 1},
                               {key::kLeft},
                               "December 2021",
                               "               1   2   3   4\n"
                               "   5   6   7   8   9  10  11\n"
                               "  12  13  14  15  16  17  18\n"
                               "  19  20  21  22  23  24  25\n"
                               "  26  27  28  29  30  31    \n"
                               "                            \n",
                               "31"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Move {
  const char* name;
  pc::Date today;
  std::vector<pc::KeyCode> keys;
  std::string title;   // row 4 from column 16
  std::string digits;  // the selected day as the grid shows it
};
void PrintTo(const Move& m, std::ostream* os) {
  *os << m.name;
}

class Moves : public MonthView, public ::testing::WithParamInterface<Move> {};

TEST_P(Moves, ReachTheExpectedDate) {
  const Move& m = GetParam();
  Today(m.today.year, m.today.month, m.today.day);
  for (pc::KeyCode k : m.keys) Keys({k});
  RunUntilIdle();
  // The title is searched for within a stretch of the row because its first column depends on its
  // length: "March 2024" starts one column further right than "February 2024".
  EXPECT_EQ(Row(4).substr(10, 30).find(m.title) != std::string::npos, true) << Row(4);
  // Exactly one highlighted pair of cells in the grid: the selected day's.
  EXPECT_EQ(Selected(), m.digits);
}

// Up and Down stay within the month: from the 7th, Up would give 0, and from 25 March, Down would
// give 32, so neither moves. PgUp and PgDn cut the day to the new month's length, 31 to 29 or 28.
// They stop at January 1900 and December 2100, while Right goes on past 2100, up to the last day
// of 9999.
INSTANTIATE_TEST_SUITE_P(
    MonthView, Moves,
    ::testing::Values(
        Move{"UpInTheFirstWeek", {2024, 3, 7}, {key::kUp}, "March 2024", " 7"},
        Move{"UpAndDown", {2024, 3, 17}, {key::kUp, key::kUp, key::kDown}, "March 2024", "10"},
        Move{"DownInTheLastWeek", {2024, 3, 25}, {key::kDown}, "March 2024", "25"},
        Move{"PgUpFrom31MarchInALeapYear", {2024, 3, 31}, {key::kPgUp}, "February 2024", "29"},
        Move{"PgUpFrom31MarchInAnotherYear", {2023, 3, 31}, {key::kPgUp}, "February 2023", "28"},
        Move{"PgUpInJanuary1900", {1900, 1, 10}, {key::kPgUp}, "January 1900", "10"},
        Move{"LeftFromTheFirstDayOf1900", {1900, 1, 1}, {key::kLeft}, "January 1900", " 1"},
        Move{"PgDnInDecember2100", {2100, 12, 31}, {key::kPgDn}, "December 2100", "31"},
        Move{"RightPast2100", {2100, 12, 31}, {key::kRight}, "January 2101", " 1"},
        Move{"RightStopsAtTheLastDayOf9999", {9999, 12, 31}, {key::kRight}, "December 9999", "31"},
        Move{"RightIntoTheNextMonth", {2024, 4, 30}, {key::kRight}, "May 2024", " 1"},
        Move{"PgDnIntoAShorterMonth", {2024, 1, 31}, {key::kPgDn}, "February 2024", "29"}),
    [](const auto& info) { return std::string(info.param.name); });

// The button stays down for two seconds, far longer than a click. The title must still be April
// and not a later month, so holding does not repeat the move.
TEST_F(MonthView, AHeldClickOnPgDnMovesOneMonthAndWaitsForTheRelease) {
  frontend.Wait(kSettle).Press(8, 50).Wait(std::chrono::milliseconds(2000)).Release().Wait(kSettle);
  RunUntilIdle();
  EXPECT_EQ(Cells(4, 17, 26), "April 2024");
  EXPECT_EQ(Attr(2, 14), 6);
}

// The three places lie just beside words that act: the slash in PgUp/PgDn, the gap between
// ESC=Quit and (D)ate, and the slash in Up/Down.
TEST_F(MonthView, AClickBesideTheWordsDoesNothing) {
  frontend.Wait(kSettle).Click(8, 48).Wait(kSettle).Click(2, 11).Wait(kSettle).Click(10, 46);
  RunUntilIdle();
  EXPECT_EQ(Cells(4, 17, 26), "March 2024");
  // An empty row 16 shows that no command opened its window below the frame.
  EXPECT_EQ(Row(16), std::string(80, ' '));
}

// The first click is on Right, the second on ESC=Quit. Run() is called directly because the script
// itself ends the program; if the second click did nothing, the script would run out and the
// exception would fail the test.
TEST_F(MonthView, ClickedWordsActOnTheNextPass) {
  frontend.Wait(kSettle).Click(12, 52).Wait(kSettle).Click(2, 6).Wait(kSettle);
  EXPECT_EQ(Run().exit_code, 0);  // the click on ESC=Quit ended the run
  // Leaving clears the screen, so the frame's top row is blank.
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

// While a button is held, the words under the pointer act as it passes them; the command asked
// for last, (L)ist here after (N)ew, runs once the button is up.
class HeldButton : public MonthView, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldButton, TheLastWordReachedRunsAfterTheRelease) {
  const bool released = GetParam();
  Notes(Note("03-07-2024", {"a note"}));
  // The presses follow one another without a release, which makes them one drag: from a spot with
  // no word, over (N)ew, to (L)ist.
  frontend.Wait(kSettle).Press(5, 5).Wait(kSettle).Press(2, 29).Wait(kSettle).Press(2, 36);
  frontend.Wait(kSettle);
  if (released) frontend.Release().Wait(kSettle);
  RunUntilIdle();
  // One comparison serves both parameters: the list's heading has to be there after a release and
  // has to be missing while the button is still down.
  EXPECT_EQ(Cells(17, 5, 33) == "Dates that have notes posted.", released) << Row(17);
  // (N)ew was passed on the way, but the later word replaced it, so its window must not appear in
  // either case.
  EXPECT_EQ(Row(16).find("Posting"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Button, HeldButton, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Released" : "StillHeld"; });

// Back at the wait after a move and after a command, the pointer shows, shown once.
class PointerAfter : public MonthView, public ::testing::WithParamInterface<bool> {};

TEST_P(PointerAfter, ShowsOnceAtTheNextWait) {
  Notes(Note("03-07-2024", {"a note"}));
  frontend.Wait(kSettle).Click(12, 50).Wait(kSettle);
  // The command case opens (L)ist, which has the one note to show, and leaves it with Enter, so
  // the calendar is back at its wait when the script ends.
  if (GetParam()) frontend.Click(2, 36).Wait(kSettle).Key(key::kEnter).Wait(kSettle);
  RunUntilIdle();
  EXPECT_EQ(Selected(), " 8");  // Right moved the day on
  EXPECT_TRUE(machine_.View().pointer_visible);
  // The flag alone would not tell a pointer shown once from one shown repeatedly, so the count is
  // compared as well.
  EXPECT_EQ(machine_.Mouse().VisibleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Input, PointerAfter, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ACommand" : "AMove"; });

TEST_F(MonthView, MonochromePrintsEveryRoleInPlainWhite) {
  // Replaces the colour setting that the fixture's constructor wrote, so it has to come before the
  // run.
  Config(true);
  RunUntilIdle();
  // One cell for each kind of text: frame, box, hot letter, title, month, date line, heading, rule
  // and key name. Most of them have a colour of their own in the full screen test above.
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{
           {1, 1}, {5, 6}, {2, 3}, {2, 56}, {4, 16}, {4, 46}, {6, 11}, {7, 10}, {8, 44}})
    EXPECT_EQ(Attr(row, column), 7) << row << "," << column;
  // The selected day stays in reverse, since plain white would make it look like any other day.
  EXPECT_EQ(Attr(9, 27), 0x70);
}

TEST_F(MonthView, TheIndicatorBlinksForANoteTodayUntilTheFirstMove) {
  Notes(Note("03-07-2024", {"lunch"}));
  RunUntilIdle();
  EXPECT_EQ(Attr(2, 14), 0x8F);  // bright white, blinking
  Keys({key::kRight});
  // A second run from the start with the note still on file. The indicator would blink again if
  // the key did not stop it.
  RunUntilIdle();
  EXPECT_EQ(Attr(2, 14), 6);
}

// The calendar shows the years 1900 to 9999; a clock outside them is reported, not run into.
struct ClockCase {
  const char* name;
  pc::Date today;
  const char* shown;  // the date text in the report; empty for a date that runs
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};
class Clocks : public CalendarTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(Clocks, OutsideTheCalendarsYearsAreReported) {
  const ClockCase& c = GetParam();
  Today(c.today.year, c.today.month, c.today.day);
  // Ends the run where the date is accepted. Where it is refused, Run() returns with its report
  // and the key is not needed.
  Keys({key::kEsc});
  const kit::RunResult r = Run();
  if (*c.shown == 0) {
    EXPECT_EQ(r.exit_code, 0) << r.report;
    return;
  }
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.report, std::string("the system date ") + c.shown +
                          " is outside the years 1900 to 9999 that the calendar shows");
  // The refusal comes before the note file is created, so a wrong clock leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.DAT"));
}

// Both limits are tested from each side: 1 January 1900 and 31 December 9999 run, the day before
// and the day after are reported. The report pads the year to four digits and does not cut a
// longer one: 0 gives "0000", 10000 stays "10000".
INSTANTIATE_TEST_SUITE_P(
    Dates, Clocks,
    ::testing::Values(ClockCase{"First", {1900, 1, 1}, ""}, ClockCase{"Last", {9999, 12, 31}, ""},
                      ClockCase{"BeforeTheFirst", {1899, 12, 31}, "12-31-1899"},
                      ClockCase{"AfterTheLast", {10000, 1, 1}, "01-01-10000"},
                      ClockCase{"FarAhead", {19999, 6, 1}, "06-01-19999"},
                      ClockCase{"YearZero", {0, 1, 1}, "01-01-0000"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MonthView, ASecondCalendarOnTheSameNotesIsRefused) {
  // The lock has to be held in a named variable until the end of the test; a temporary would give
  // it up before Run() tries to take it.
  const kit::DataLock other = kit::DataLock::Take("TAVOCALE.DAT");
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.report.find("TAVOCALE.DAT"), std::string::npos) << r.report;
  // Neither taking the lock nor the refused run creates the note file.
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.DAT"));
}

TEST_F(MonthView, ALeftoverOfACutOffRewriteIsTidiedAtStart) {
  // There is no TAVOCALE.DAT here, so the temporary file is the only place the note exists.
  // Tidying up must therefore move its content to the note file; deleting it would lose the note.
  tavo_test::WriteFile("TAVOCALE.TMP", Note("03-07-2024", {"only copy"}));
  Keys({key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), Note("03-07-2024", {"only copy"}));
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
}

}  // namespace
