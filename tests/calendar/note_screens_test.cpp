// SPDX-License-Identifier: MIT
// Posting a note, and the date, all and list screens, with the note file read back.
#include <filesystem>

#include "calendar/dates.h"
#include "calendar/note_format.h"
#include "tests/calendar/calendar_fixture.h"

namespace {

using calendar_test::CalendarTest;
using calendar_test::Note;
namespace key = pc::key;

// The calendar starts afresh at each RunUntilIdle or Run, so a test that looks at one screen and
// then goes further queues its keys again from the main screen. The note file stays between runs.
class Posting : public CalendarTest {};

TEST_F(Posting, TheBoxInTheMessageArea) {
  Keys({pc::key::Letter('n')});
  RunUntilIdle();
  // The text is 69 characters and the 11 spaces fill the row to 80, so anything left from an
  // earlier screen would fail here. The date begins at character 23, the column whose colour is
  // checked below.
  EXPECT_EQ(Cells(16, 1, 80),
            "   Posting a note for 03-07-2024         Blank lines will be ignored." +
                std::string(11, ' '));
  EXPECT_EQ(Cells(17, 1, 2), "╔═");
  EXPECT_EQ(Cells(18, 1, 80), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(Cells(23, 80, 80), "╝");
  EXPECT_EQ(Cells(24, 15, 65), "Enter up to five lines.  Press (ESC) when finished.");
  EXPECT_EQ(Attr(16, 23), 10);  // the date
  EXPECT_EQ(Attr(17, 1), 9);
  EXPECT_EQ(Attr(24, 47), 12);  // ESC
  EXPECT_EQ(Attr(18, 3), 0x70);
  EXPECT_EQ(Attr(18, 78), 0x70);
  // The view counts rows and columns from 0 while Cells and Attr count from 1. Row 17, column 2 is
  // therefore the cell at 18, 3, the first one of the first text line.
  EXPECT_EQ(machine_.View().cursor.row, 17);
  EXPECT_EQ(machine_.View().cursor.column, 2);
}

// With nothing typed there is no Save question, so no further key is needed before the message
// area is blank again.
TEST_F(Posting, EscRightAwayAsksNothingAndWritesNothing) {
  Keys({pc::key::Letter('N'), key::kEsc});
  RunUntilIdle();
  for (int row = 16; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.DAT"));
}

TEST_F(Posting, LinesOneAndThreeAreSavedWithoutTheEmptyOne) {
  // Two Enters after "first" pass over the second line and leave it empty, so "third" stands on
  // the box's third line, row 20.
  const auto type_note = [&] {
    Keys({pc::key::Letter('N')});
    Text("first");
    Keys({key::kEnter, key::kEnter});
    Text("third");
    Keys({key::kEsc});
  };
  // The first run stops at the question, to show that Esc alone has written nothing. The second
  // goes on to the answer.
  type_note();
  RunUntilIdle();
  EXPECT_EQ(Cells(24, 34, 45), "Save (Y/N) ?");
  EXPECT_EQ(Attr(24, 40), 12);
  EXPECT_EQ(Cells(18, 3, 7), "first");
  EXPECT_EQ(Cells(20, 3, 7), "third");
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.DAT"));
  type_note();
  // The x is neither answer and must leave the question standing. If it counted as a no, the y
  // would come too late and no file would be written.
  Keys({pc::key::Letter('x'), pc::key::Letter('y'), key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), Note("03-07-2024", {"first", "third"}));
}

TEST_F(Posting, NoLeavesNoFile) {
  Keys({pc::key::Letter('n')});
  Text("not kept");
  Keys({key::kEsc, pc::key::Letter('n'), key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.DAT"));
}

TEST_F(Posting, TheNextPostingStartsInTheModeLastUsed) {
  // The first box is left at once, so Ins is all that it passes on. The second box is opened
  // without Ins and must still show the overwrite cursor.
  Keys({pc::key::Letter('n'), key::kIns, key::kEsc, pc::key::Letter('n')});
  RunUntilIdle();
  EXPECT_EQ(machine_.View().cursor_shape.start, 11);  // overwrite: the bottom two scan lines
  EXPECT_TRUE(machine_.View().cursor_visible);
}

TEST_F(Posting, AClickInTheBoxPlacesTheCursor) {
  Keys({pc::key::Letter('N')});
  Text("first");
  frontend.Click(19, 5).Wait(kSettle);  // line 2, column 3
  Text("b");
  Keys({key::kEsc, pc::key::Letter('y'), key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), Note("03-07-2024", {"first", "  b"}));
}

TEST_F(Posting, TypingOnTheFifthLineStopsAtTheMargin) {
  const auto type_note = [&] {
    // Four Downs lead from row 18 to row 22, the last line, where text that is too long has no
    // next line to go to.
    Keys({pc::key::Letter('N'), key::kDown, key::kDown, key::kDown, key::kDown});
    Text(std::string(80, 'w'));
    Keys({key::kEsc});
  };
  type_note();
  RunUntilIdle();
  // Columns 3 to 78 are 76 cells, but only 75 of the 80 characters are taken. The last cell stays
  // blank and the frame at column 80 is untouched.
  EXPECT_EQ(Cells(22, 3, 78), std::string(75, 'w') + " ");
  EXPECT_EQ(Cells(22, 80, 80), "║");
  type_note();
  Keys({pc::key::Letter('y'), key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), Note("03-07-2024", {std::string(75, 'w')}));
}

class NoteScreens : public CalendarTest {};

// The note of another day stands between the two matches, so Enter has to pass over it to reach
// "second".
const std::string kTwoOnTheSeventh = Note("03-07-2024", {"first", "of two"}) +
                                     Note("03-08-2024", {"other day"}) +
                                     Note("03-07-2024", {"second"});

TEST_F(NoteScreens, TheDateScreenShowsTheDatesNotesInFileOrder) {
  Notes(kTwoOnTheSeventh);
  Keys({pc::key::Letter('d')});
  RunUntilIdle();
  EXPECT_EQ(Cells(16, 1, 26), "Note posted for 03-07-2024");
  EXPECT_EQ(Attr(16, 1), 11);
  EXPECT_EQ(Cells(18, 1, 5), "first");
  EXPECT_EQ(Cells(19, 1, 6), "of two");
  EXPECT_EQ(Attr(18, 1), 3);
  EXPECT_EQ(Cells(21, 1, 46), "Press <ENTER> for next match or (ESC) to Quit.");
  Keys({pc::key::Letter('d'), key::kEnter});
  RunUntilIdle();
  EXPECT_EQ(Cells(18, 1, 6), "second");
  // The second note has one line where the first had two, so row 19 shows whether the first note's
  // text was cleared away.
  EXPECT_EQ(Cells(19, 1, 6), std::string(6, ' '));
  Keys({pc::key::Letter('d'), key::kEnter, key::kEnter});
  RunUntilIdle();
  EXPECT_EQ(Row(16), std::string(80, ' '));
  EXPECT_EQ(NoteBytes(), kTwoOnTheSeventh);
}

// The dates the first D found are found anew once the file changed: a note posted since shows.
TEST_F(NoteScreens, TheDateScreenShowsANotePostedSinceItLastLooked) {
  // The first D finds no note for the day and returns without waiting for a key, so the N after it
  // opens the box. All of this must happen in one run, since a new run would hold no dates from an
  // earlier look.
  Notes(Note("03-08-2024", {"other day"}));
  Keys({pc::key::Letter('d'), pc::key::Letter('N')});
  Text("posted");
  Keys({key::kEsc, pc::key::Letter('y'), pc::key::Letter('d')});
  RunUntilIdle();
  EXPECT_EQ(Cells(16, 1, 26), "Note posted for 03-07-2024");
  EXPECT_EQ(Cells(18, 1, 6), "posted");
}

TEST_F(NoteScreens, EscAfterTheFirstMatchStopsAtOnce) {
  Notes(kTwoOnTheSeventh);
  Keys({pc::key::Letter('D'), key::kEsc});
  RunUntilIdle();
  for (int row = 16; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' '));
  Keys({key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
}

TEST_F(NoteScreens, TextLinesOfAnotherDateAreNeverTakenForHeaders) {
  // The look-alike has the header mark and the right date, and only the count of the note before
  // it tells that it is text. A search by the first characters alone would stop there.
  Notes(Note("03-08-2024", {"\xFE"
                            "03-07-2024 looks like a header"}) +
        Note("03-07-2024", {"real"}));
  Keys({pc::key::Letter('d')});
  RunUntilIdle();
  EXPECT_EQ(Cells(18, 1, 4), "real");
}

// Far into a file the date screen starts its walk a little before the date's first header-like
// line, and shows what a walk from the start shows: not a text line that looks like a header,
// nor the text lines of a run of one-line notes (each taking the next line as its text); a run
// the walk cannot see its way through from inside sends it back to the file's start.
TEST_F(NoteScreens, FarIntoTheFileTheDateScreenShowsWhatTheWalkFromTheStartShows) {
  const std::string lookalike = calendar::NoteHeader("03-07-2024", 1);
  // Every other line of the date, or none.
  const auto run = [](int lines, bool date_too) {
    std::string text;
    for (int i = 0; i < lines; ++i)
      text += calendar::NoteHeader(i % 2 && date_too ? "03-07-2024" : "03-09-2024", 1) + "\r\n";
    return text;
  };
  std::string ordinary;
  for (int i = 0; i < 1000; ++i) ordinary += Note("03-08-2024", {"ordinary"});
  struct Case {
    std::string text;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {ordinary + Note("03-08-2024", {lookalike, "fake"}) + Note("03-07-2024", {"real"}) +
           run(1000, true) + Note("03-07-2024", {"after the run"}),
       {"real", "after the run"}},
      // The look-alike is the text of the run's last note.
      {run(1001, false) + lookalike + "\r\n" + Note("03-07-2024", {"real"}), {"real"}},
  };
  for (const Case& c : cases) {
    Notes(c.text);
    // The match after n others needs n Enters, so the list grows by one for each text shown. After
    // the loop it holds one Enter more than the last match needed, which must close the screen.
    std::vector<pc::KeyCode> keys = {pc::key::Letter('d')};
    for (const std::string& line : c.shown) {
      Keys(keys);
      RunUntilIdle();
      EXPECT_EQ(Cells(16, 1, 26), "Note posted for 03-07-2024");
      // One cell more than the text is compared, so a longer line that merely begins with it would
      // fail.
      EXPECT_EQ(Cells(18, 1, static_cast<int>(line.size()) + 1), line + " ") << line;
      keys.push_back(key::kEnter);
    }
    Keys(keys);
    RunUntilIdle();
    EXPECT_EQ(Row(16), std::string(80, ' '));
  }
}

struct AllCase {
  const char* name;
  std::string before;
  std::vector<pc::KeyCode> keys;  // on the all screen
  std::string after;
  int beeps;
};
void PrintTo(const AllCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kOne = Note("01-01-2024", {"one", "1"});
const std::string kTwo = Note("01-02-2024", {"two"});
const std::string kThree = Note("01-03-2024", {});

class AllScreen : public CalendarTest, public ::testing::WithParamInterface<AllCase> {};

TEST_P(AllScreen, RemovesExactlyTheMarkedNotes) {
  Notes(GetParam().before);
  Keys({pc::key::Letter('a')});
  for (pc::KeyCode k : GetParam().keys) Keys({k});
  // This Esc is for the main screen and ends the program. The keys of each case must therefore
  // leave the all screen themselves, by passing the last note or by an Esc of their own.
  Keys({key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), GetParam().after);
  EXPECT_EQ(frontend.Beeps(), GetParam().beeps);
  EXPECT_FALSE(std::filesystem::exists("CALE.TMP"));
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
}

// Enter keeps a note, D marks it, and both move on. Esc leaves the notes after it alone but still
// carries out the marks made before it. A line that belongs to no note is a stop of its own: D
// there beeps and moves on, so the second D reaches the next note. A count of 3 with one line left
// deletes that one line and its header.
INSTANTIATE_TEST_SUITE_P(
    NoteScreens, AllScreen,
    ::testing::Values(AllCase{"TheSecondOfThree",
                              kOne + kTwo + kThree,
                              {key::kEnter, pc::key::Letter('d'), key::kEnter},
                              kOne + kThree,
                              0},
                      AllCase{"EscAfterAMark",
                              kOne + kTwo + kThree,
                              {pc::key::Letter('D'), key::kEsc},
                              kTwo + kThree,
                              0},
                      AllCase{"Every",
                              kOne + kTwo + kThree,
                              {pc::key::Letter('d'), pc::key::Letter('d'), pc::key::Letter('d')},
                              "",
                              0},
                      AllCase{
                          "NoneMarked", kOne + kTwo, {key::kEnter, key::kEnter}, kOne + kTwo, 0},
                      AllCase{"DOnAStrayLineBeeps",
                              kTwo + "stray\r\n" + kThree,
                              {key::kEnter, pc::key::Letter('d'), pc::key::Letter('d')},
                              kTwo + "stray\r\n",
                              1},
                      AllCase{"ACountPastTheEndIsShownAndDeleted",
                              kTwo + "\xFE"
                                     "01-04-2024    3 \r\nonly line\r\n",
                              {key::kEnter, pc::key::Letter('d')},
                              kTwo,
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteScreens, TheAllScreenShowsANoteWithoutTextAndItsPrompt) {
  Notes(kThree);
  Keys({pc::key::Letter('a')});
  RunUntilIdle();
  EXPECT_EQ(Cells(16, 1, 26), "Note posted for 01-03-2024");
  EXPECT_EQ(Row(17), std::string(80, ' '));
  EXPECT_EQ(Row(18), std::string(80, ' '));
  // The prompt stands two rows below the last text line. With no text that is row 19, and with two
  // lines, as on the date screen above, row 21.
  EXPECT_EQ(Cells(19, 1, 56), "Press <ENTER> for next match, (ESC) to Quit or (D)elete.");
  EXPECT_EQ(Attr(19, 49), 12);
}

TEST_F(NoteScreens, AStaleDeletionListDeletesNothing) {
  Notes(kOne + kTwo);
  tavo_test::WriteFile("CALE.TMP", "1,2\r\n");
  Keys({pc::key::Letter('a'), key::kEnter, key::kEnter, key::kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(NoteBytes(), kOne + kTwo);
  EXPECT_FALSE(std::filesystem::exists("CALE.TMP"));
}

TEST_F(NoteScreens, DeletingTodaysLastNoteStopsTheIndicator) {
  Notes(Note("03-07-2024", {"today"}));
  RunUntilIdle();
  // The attribute 0x8F has the blink bit, 0x80, set, and the 6 expected after the deletion does
  // not.
  EXPECT_EQ(Attr(2, 14), 0x8F);
  Keys({pc::key::Letter('a'), pc::key::Letter('d')});
  RunUntilIdle();
  EXPECT_EQ(Attr(2, 14), 6);
  EXPECT_EQ(NoteBytes(), "");
}

TEST_F(NoteScreens, AFailedRewriteEndsTheRunWithAReportAndKeepsTheNotes) {
  Notes(kOne + kTwo);
  // A directory under the rewrite's own file name makes it fail once a note is marked. The report
  // has to name it.
  std::filesystem::create_directory("TAVOCALE.TMP");
  Keys({pc::key::Letter('a'), pc::key::Letter('d'), key::kEnter});
  const kit::RunResult r = Run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.report.find("TAVOCALE.TMP"), std::string::npos) << r.report;
  EXPECT_EQ(NoteBytes(), kOne + kTwo);
}

std::string NumberedNotes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i)
    bytes += Note(calendar::DateText(1 + i / 28, 1 + i % 28, 2024), {"x"});
  return bytes;
}

TEST_F(NoteScreens, TheListShowsFortyTwoDatesAPage) {
  Notes(NumberedNotes(43));
  Keys({pc::key::Letter('l')});
  RunUntilIdle();
  // A page fills downwards first: seven rows, 18 to 24, in six columns 13 apart, from 1 to 66. The
  // eighth date is therefore at the top of the second column, and the 42nd in the last cell.
  EXPECT_EQ(Cells(17, 5, 33), "Dates that have notes posted.");
  EXPECT_EQ(Cells(18, 1, 11), "■01-01-2024");
  EXPECT_EQ(Cells(24, 1, 11), "■01-07-2024");
  EXPECT_EQ(Cells(18, 14, 24), "■01-08-2024");
  EXPECT_EQ(Cells(24, 66, 76), "■02-14-2024");  // the 42nd
  EXPECT_EQ(Attr(18, 14), 6);
  EXPECT_EQ(Cells(25, 5, 30), "Press <ENTER> to see more.");
  Keys({pc::key::Letter('l'), key::kEnter});
  RunUntilIdle();
  EXPECT_EQ(Cells(17, 5, 33), "Dates that have notes posted.");
  EXPECT_EQ(Cells(18, 1, 11), "■02-15-2024");
  // The second page holds one date, so these cells show that the first page was cleared before it
  // was drawn.
  EXPECT_EQ(Cells(19, 1, 11), std::string(11, ' '));
  EXPECT_EQ(Cells(18, 14, 24), std::string(11, ' '));
  EXPECT_EQ(Cells(25, 5, 30), "Press <ENTER> to Continue.");
}

// With exactly 42 dates the page is full but nothing follows, so a full page alone must not bring
// the prompt for more.
TEST_F(NoteScreens, AFullLastPageAsksForNoMore) {
  Notes(NumberedNotes(42));
  Keys({pc::key::Letter('l')});
  RunUntilIdle();
  EXPECT_EQ(Cells(24, 66, 76), "■02-14-2024");
  EXPECT_EQ(Cells(25, 5, 30), "Press <ENTER> to Continue.");
}

// The file exists but holds no notes, so neither the heading nor a prompt that waits for Enter may
// appear.
TEST_F(NoteScreens, AnEmptyNoteFileListsNothing) {
  Notes("");
  Keys({pc::key::Letter('l')});
  RunUntilIdle();
  for (int row = 16; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' '));
}

}  // namespace
