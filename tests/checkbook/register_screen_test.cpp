// SPDX-License-Identifier: MIT
// The register screen as a user sees it: frame, rows, colours, the highlight, navigation,
// clicks, delete with its question, and leaving.
#include <cmath>
#include <limits>

#include "kit/console/data_lock.h"
#include "tests/checkbook/checkbook_fixture.h"

namespace checkbook_test {
namespace {

using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kPgDn;
using pc::key::kPgUp;
using pc::key::kUp;

// Runs the whole program against a scripted keyboard and mouse and reads back characters,
// attributes, beeps and files. Tests queue their keys and clicks before the run; a script that
// lets the program end is played by Run, which gives an exit code, and one that stops at a prompt
// by RunUntilIdle. The register window takes screen rows 7 to 19. The line after the last record
// is the bottom-of-file line, where the highlight starts, and attribute 0x70 in the memo column
// tells which row is highlighted.
TEST_F(CheckbookTest, ANewAccountShowsTheWholeScreenWithTheSeedRecord) {
  RunUntilIdle();
  const std::string rule = Rep("─", 8);
  const std::string expected =
      "╔" + Rep("═", 78) + "╗\n" +
      "║                                 My Account                                   ║\n" + "╟" +
      rule + "┬" + rule + "┬" + Rep("─", 26) + "┬" + Rep("─", 9) + "┬" + Rep("─", 12) + "┬" +
      Rep("─", 10) + "╢\n" +
      "║ Trans. │ Trans. │   Free Memory  60000     │ Budget  │            │          ║\n" +
      "║ Type   │  Date  │         Memo             │Category │√   Amount  │  Balance ║\n" + "╟" +
      rule + "┼" + rule + "┼" + Rep("─", 26) + "┼" + Rep("─", 9) + "┼" + Rep("─", 12) + "┼" +
      Rep("─", 10) + "╢\n" +
      "║Deposit │03-14-91│Initial File Balance      │ Other   │√      0.00+│      0.00║\n" + "║" +
      Rep("░", 8) + "│" + Rep("░", 8) + "│     (bottom of file)     │" + Rep("░", 9) + "│" +
      Rep("░", 12) + "│" + Rep("░", 10) + "║\n";
  // Below the bottom-of-file line the memo column has a denser shade in place of the text.
  const std::string shaded = "║" + Rep("░", 8) + "│" + Rep("░", 8) + "│" + Rep("▒", 26) + "│" +
                             Rep("░", 9) + "│" + Rep("░", 12) + "│" + Rep("░", 10) + "║";
  std::string top;
  for (int r = 1; r <= 8; ++r) top += Row(r) + "\n";
  EXPECT_EQ(top, expected);
  // The seed and the bottom-of-file line take rows 7 and 8, which leaves 11 of the 13 window rows
  // shaded.
  for (int r = 9; r <= 19; ++r) EXPECT_EQ(Row(r), shaded) << r;
  const std::string double_rule = Rep("═", 8);
  EXPECT_EQ(Row(20), "╚" + double_rule + "╧" + double_rule + "╧" + Rep("═", 26) + "╧" +
                         Rep("═", 9) + "╧" + Rep("═", 12) + "╧" + Rep("═", 10) + "╝");
  EXPECT_EQ(Row(21), "┌" + Rep("─", 78) + "┐");
  EXPECT_EQ(Row(22),
            "│  Change current line:  <Up>  <Down>  <PgUp>  <PgDn>" + std::string(26, ' ') + "│");
  EXPECT_EQ(Row(23),
            "│  Command options: (C)hange (I)nsert (D)elete (B)alance C(a)tegory (ESC)      │");
  EXPECT_EQ(Row(24), "└" + Rep("─", 78) + "┘");
  EXPECT_EQ(Row(25), " tavorilo PLUS (tm) v6.0" + std::string(56, ' '));
}

TEST_F(CheckbookTest, ColoursFollowTheSchemeAndTheHighlight) {
  Register(NumberedRegister(2));
  RunUntilIdle();
  struct Spot {
    int row, column;
    std::uint8_t attribute;
  };
  // With two records the highlight stands on row 9. Neighbouring cells pin down where a colour
  // starts: in row 22 the bracket at column 26 is plain and the U at 27 coloured, in row 23 the
  // bracket at 21 is plain and the C at 22 coloured.
  const Spot spots[] = {
      {1, 1, 0x03},   {2, 35, 0x0E},  {4, 3, 0x0B},   {4, 23, 0x0C},  {5, 57, 0x0E},
      {5, 72, 0x0C},  {7, 2, 0x07},   {9, 20, 0x70},  {9, 2, 0x01},   {10, 20, 0x01},
      {21, 1, 0x01},  {22, 4, 0x07},  {22, 27, 0x0B}, {22, 26, 0x07}, {23, 22, 0x0C},
      {23, 60, 0x0C}, {23, 70, 0x0C}, {23, 21, 0x07}, {25, 11, 0x0F}, {25, 16, 0x06},
  };
  for (const Spot& s : spots)
    EXPECT_EQ(Attr(s.row, s.column), s.attribute) << s.row << "," << s.column;
}

TEST_F(CheckbookTest, ChangeOnTheBottomLineBeepsAndUpHighlightsTheSeed) {
  // No record lies under the highlight on the bottom line, so Change is refused, and the next key
  // is read as a command again.
  Keys({Letter('c'), kUp});
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), 1);
  EXPECT_EQ(Attr(7, 25), 0x70);
  EXPECT_EQ(Attr(8, 25), 0x07);
}

struct Navigation {
  const char* name;
  int records;
  std::vector<pc::KeyCode> keys;
  std::string first_memo;  // of window row 1
  int highlighted_row;     // screen row
  int beeps;
};

class RegisterNavigation : public CheckbookTest,
                           public ::testing::WithParamInterface<Navigation> {};

TEST_P(RegisterNavigation, MovesTheWindowAndTheHighlight) {
  const Navigation& n = GetParam();
  Register(NumberedRegister(n.records));
  for (pc::KeyCode k : n.keys) Keys({k});
  RunUntilIdle();
  // The blank that ends first_memo matters: without it "Entry 1" would also match "Entry 19".
  EXPECT_EQ(Cells(7, 20, 45).substr(0, n.first_memo.size()), n.first_memo);
  EXPECT_EQ(Attr(n.highlighted_row, 25), 0x70);
  EXPECT_EQ(frontend.Beeps(), n.beeps);
}

// With 30 records there are 31 lines, so the window opens on record 19 with the bottom line in row
// 19. A page is 12 records: PgUp goes from 19 to 7 and then stops at 1, the next PgUp moves just
// the highlight to row 7, and one more beeps. PgDn twice from 1 gives 13 and 25, whose six records
// put the bottom line in row 13. With 13 records, Up and PgUp leave the highlight on row 18; one
// Down reaches row 19 and the next scrolls by one to Entry 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, RegisterNavigation,
    ::testing::Values(
        Navigation{"ThirtyRecordsStartAtTheEnd", 30, {}, "Entry 19 ", 19, 0},
        Navigation{"PgUpOnce", 30, {kPgUp}, "Entry 7 ", 19, 0},
        Navigation{"PgUpTwice", 30, {kPgUp, kPgUp}, "Entry 1 ", 19, 0},
        Navigation{"PgUpThenToRowOne", 30, {kPgUp, kPgUp, kPgUp}, "Entry 1 ", 7, 0},
        Navigation{"PgUpFourthBeeps", 30, {kPgUp, kPgUp, kPgUp, kPgUp}, "Entry 1 ", 7, 1},
        Navigation{"PgDnBackToTheEnd", 30, {kPgUp, kPgUp, kPgDn, kPgDn}, "Entry 25 ", 13, 0},
        Navigation{"PgDnOnTheBottomLineBeeps", 30, {kPgDn}, "Entry 19 ", 19, 1},
        Navigation{"DownOnRowThirteenScrollsToTheBottomLine",
                   13,
                   {kUp, kPgUp, kDown, kDown},
                   "Entry 2 ",
                   19,
                   0},
        Navigation{
            "DownPastTheBottomLineBeeps", 13, {kUp, kPgUp, kDown, kDown, kDown}, "Entry 2 ", 19, 1},
        Navigation{"DownOnTheBottomLineBeeps", 3, {kDown}, "Entry 1 ", 10, 1},
        Navigation{"UpAtTheTopBeeps", 2, {kUp, kUp, kUp}, "Entry 1 ", 7, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckbookTest, AClickOnTheBlankBeforeChangeDoesNothing) {
  Register(NumberedRegister(2));
  Keys({kUp});
  // A click that hits no option is ignored without a sound, unlike a wrong letter, which beeps.
  Click(23, 20);
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 4, 30), "Change current line:  <Up> ");
  EXPECT_EQ(frontend.Beeps(), 0);
}

TEST_F(CheckbookTest, AClickOnTheBracketOfChangeStartsChange) {
  Register(NumberedRegister(2));
  Keys({kUp});
  // Column 21 is the opening bracket, one cell right of the blank; it can be clicked although it
  // is drawn in the plain colour.
  Click(23, 21);
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 4, 30), "Changing an existing entry:");
  EXPECT_EQ(Cells(23, 4, 29), "Select a transaction type:");
}

TEST_F(CheckbookTest, ClicksOnTheMoveKeysMoveTheHighlight) {
  Register(NumberedRegister(3));
  // The first two clicks hit the two brackets of Up, the third the closing bracket of Down: from
  // row 10 to 9 and 8, then back to 9.
  Click(22, 26);
  Click(22, 29);
  Click(22, 37);
  RunUntilIdle();
  EXPECT_EQ(Attr(9, 25), 0x70);
}

TEST_F(CheckbookTest, AnyOtherLetterBeepsAndEscLeavesWithItsMessage) {
  Keys({Letter('x'), Letter('q'), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 2);
  EXPECT_EQ(Cells(22, 4, 57), "                Returning to Main Menu.  Please Wait !");
  EXPECT_EQ(Attr(22, 30), 0x0E);
}

// Balance takes no further key, so the single Esc is read as a command and ends the program.
TEST_F(CheckbookTest, BalanceThenEscEndsTheProgram) {
  Keys({Letter('b'), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Cells(22, 20, 57), "Returning to Main Menu.  Please Wait !");
}

TEST_F(CheckbookTest, DeleteAsksItsQuestionAgainOnTheSameRow) {
  Register(NumberedRegister(3));
  // Two Ups from the bottom line in row 10 reach row 8, which is Entry 2.
  Keys({kUp, kUp, Letter('d')});
  Text("maybe");  // refused after three characters, then asked again
  Keys({kEnter});
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 4, 23), "Deleting this entry:");
  // The question has 43 characters; the four blanks after it show that the refused answer was
  // wiped.
  EXPECT_EQ(Cells(23, 4, 50), "Are you sure you want to delete this (Y/N)?    ");
  EXPECT_EQ(Cells(24, 1, 2), "└─");
  // Three characters fit, so the y and the e of "maybe" beep; the wrong answer itself adds no
  // beep.
  EXPECT_EQ(frontend.Beeps(), 2);
}

TEST_F(CheckbookTest, ADeleteIsOnDiskAtOnceAndRecalculates) {
  Register(NumberedRegister(3));
  Keys({kUp, kUp, Letter('d')});
  Text("y");
  Keys({kEnter});
  // Stopped here, as a kill would stop it: the deleted record is already gone from the disk.
  RunUntilIdle();
  const std::string bytes = RegisterBytes();
  ASSERT_EQ(bytes.size(), 120u);
  EXPECT_EQ(bytes.substr(16, 7), "Entry 1");
  EXPECT_EQ(bytes.substr(60 + 16, 7), "Entry 3");
  // Entry 3 had a balance of 3; without the deleted deposit it is 1 + 1 = 2, in the record, in the
  // balance file and on the screen.
  EXPECT_EQ(BalanceOf(bytes, 2), 2.0f);
  EXPECT_EQ(tavo_test::ReadFile("BANK.BAL"), "2\r\n");
  EXPECT_EQ(Cells(8, 70, 79), "      2.00");
  EXPECT_EQ(Cells(22, 4, 23), "Change current line:");
}

// A kill after record 4's amount became 7 left its balance and the later ones stale.
std::string StaleAfterAKill() {
  std::string bytes;
  const float amounts[] = {10, 10, 10, 7, 10};
  // The balances stay at 10, 20, 30, 40 and 50, while the amounts now add up to 37 at record 4 and
  // 47 at record 5.
  for (int i = 0; i < 5; ++i)
    bytes += RecordBytes("Deposit ", "", "", "", ' ', amounts[i], 10.0f * (i + 1));
  return bytes;
}

// No key is queued, so the repair has to come from the start itself. Records 4 and 5 stand in rows
// 10 and 11.
TEST_F(CheckbookTest, TheStartMendsBalancesThatAKillLeftStale) {
  Register(StaleAfterAKill());
  tavo_test::WriteFile("BANK.BAL", "50\r\n");
  RunUntilIdle();
  EXPECT_EQ(Cells(10, 70, 79), "     37.00");
  EXPECT_EQ(Cells(11, 70, 79), "     47.00");
  EXPECT_EQ(BalanceOf(RegisterBytes(), 5), 47.0f);
  EXPECT_EQ(tavo_test::ReadFile("BANK.BAL"), "47\r\n");
  EXPECT_EQ(frontend.Beeps(), 0);
}

TEST_F(CheckbookTest, BalancesThatCannotBeMendedAreReportedOnceTheScreenShows) {
  Register(StaleAfterAKill());
  // A directory under this name keeps the balance file from being written, while the register
  // itself can still be corrected.
  std::filesystem::create_directory("BANK.BAL");
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 4, 23), "Balances not mended:");
  EXPECT_EQ(Cells(23, 4, 17), "Press any key.");
  EXPECT_EQ(Cells(10, 70, 79), "     37.00");  // the register's own balances were mended
}

TEST_F(CheckbookTest, DeleteThenExitLeavesTheLiveRecordsOnly) {
  Register(NumberedRegister(3));
  Keys({kUp, kUp, Letter('d')});
  Text("Y");
  Keys({kEnter, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RegisterBytes().size(), 120u);
  EXPECT_EQ(Cells(22, 4, 19), std::string(16, ' '));  // no clean-up message: nothing to copy
  EXPECT_FALSE(Exists("TEMP.TMP"));
}

TEST_F(CheckbookTest, ARegisterWithASurplusPartialRecordIsCleanedUpAtExit) {
  Register(NumberedRegister(2) + std::string(30, 'z'));  // 150 bytes: 2 records
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Cells(22, 4, 19), "Cleaning Up. . .");
  // The leaving message reaches column 57; the shorter clean-up text must not stand beside a
  // remnant of it.
  EXPECT_EQ(Cells(22, 20, 64), std::string(45, ' '));
  EXPECT_EQ(Attr(22, 4), 0x0E);
  EXPECT_EQ(RegisterBytes(), NumberedRegister(2));
  EXPECT_FALSE(Exists("TEMP.TMP"));
}

TEST_F(CheckbookTest, AFailedInsertSaysSoBelowTheWindowAndChangesNothing) {
  Register(NumberedRegister(3));
  // The insertion is the last key, so the failure shows before a type is chosen: room for the
  // record is made ahead of the form.
  Keys({pc::key::kUp, Letter('I')});
  // The limit equals the register's present size, so a fourth record cannot be added.
  FileSizeLimit limit(3 * 60);
  RunUntilIdle();
  // The column range ends the comparison after 29 characters; the file name further along the row
  // is checked separately.
  EXPECT_EQ(Cells(22, 4, 32), "Not inserted: Device I/O erro");
  EXPECT_NE(Row(22).find("BANK.DAT"), std::string::npos);
  EXPECT_EQ(Cells(23, 4, 17), "Press any key.");
  EXPECT_EQ(frontend.Beeps(), 1);
  EXPECT_EQ(RegisterBytes(), NumberedRegister(3));
}

TEST_F(CheckbookTest, DeleteAnsweredNOrEmptyKeepsTheRecord) {
  Register(NumberedRegister(2));
  Keys({kUp, Letter('d')});
  Text("n");
  // The first question is answered with n and the second with nothing; both count as no.
  Keys({kEnter, Letter('d'), kEnter, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RegisterBytes(), NumberedRegister(2));
}

TEST_F(CheckbookTest, DeletingTheOnlyRecordDeletesTheRegisterAtExitAndTheNextStartSeedsIt) {
  Keys({kUp, Letter('d')});
  Text("Y");
  Keys({kEnter, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(Exists("BANK.DAT"));
  // The first run deleted the emptied register on leaving, so this start finds none and seeds it
  // as for a new account.
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RegisterBytes().size(), 60u);
  EXPECT_EQ(RegisterBytes().substr(16, 20), "Initial File Balance");
}

TEST_F(CheckbookTest, WithoutMoneyFilTheRegisterSaysSoAndWritesNothing) {
  std::filesystem::remove("MONEY.FIL");
  Keys({kEnter});
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 1);
  // The name must reach both the report returned to the caller and the first screen row.
  EXPECT_NE(r.report.find("MONEY.FIL"), std::string::npos);
  EXPECT_NE(Row(1).find("MONEY.FIL"), std::string::npos);
  EXPECT_FALSE(Exists("BANK.DAT"));
}

TEST_F(CheckbookTest, ARegisterThatCannotBeOpenedEndsWithItsName) {
  // A directory in the register's place makes the open fail whatever rights the user has.
  std::filesystem::create_directory("BANK.DAT");
  Keys({kEnter});
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 1);
  // The reason whole on the screen, and in the same words as every program reports it.
  EXPECT_EQ(r.report, "Path/File access error: BANK.DAT (Is a directory)");
  EXPECT_EQ(Row(1).substr(0, 35), "The register file cannot be opened.");
  EXPECT_EQ(Row(2).substr(0, r.report.size()), r.report);
}

TEST_F(CheckbookTest, ARegisterInUseByAnotherProgramIsRefused) {
  // The lock has to stay in a named variable so that it is still held while the program runs.
  const kit::DataLock other = kit::DataLock::Take("BANK.DAT");
  const kit::RunResult r = Run();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.report.find("BANK.DAT"), std::string::npos) << r.report;
  // The refusal comes before a missing register would be created and seeded.
  EXPECT_FALSE(Exists("BANK.DAT"));
}

TEST_F(CheckbookTest, ALongTitleIsCutToFitTheFrame) {
  Account("BANK.DAT", std::string(70, 'T') + "0123456789");
  RunUntilIdle();
  // 75 of the title's 80 characters are shown, followed by three blanks inside the frame.
  EXPECT_EQ(Row(2), "║" + std::string(70, 'T') + "01234   ║");
  // The cut is for the screen alone: MONEY.FIL keeps 10 bytes for the register's line and 82 for
  // the title's.
  EXPECT_EQ(tavo_test::ReadFile("MONEY.FIL").size(), 92u);
}

TEST_F(CheckbookTest, FiguresTooWideOrNoNumberShowAsAsterisks) {
  // Each balance the one before plus the amount, as the start would make them.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each balance is the sum as rounded to a single, so the start finds nothing to mend. Above 2^24
  // singles are 2 apart, which makes 18765432 + 1234567.5 come out as 20000000.
  Register(RecordBytes("Deposit ", "", "Wide", "", ' ', 18765432.0f, 18765432.0f) +
           RecordBytes("Deposit ", "", "Big", "", ' ', 1234567.5f, 20000000.0f) +
           RecordBytes("Withdraw", "", "Huge", "", ' ', -123456789.0f, -103456792.0f) +
           RecordBytes("Deposit ", "", "Inf", "", ' ', inf, inf) +
           RecordBytes("Withdraw", "", "NaN", "", ' ', nan, nan));
  const std::string before = RegisterBytes();
  RunUntilIdle();
  EXPECT_EQ(RegisterBytes(), before);
  // An amount has ten places before its sign and a balance ten in all. 18765432.00 needs eleven,
  // so a percent sign and asterisks fill the field, while 1234567.50 in the next row just fits.
  EXPECT_EQ(Cells(7, 58, 80), "%**********│%*********║");
  EXPECT_EQ(Cells(8, 57, 80), " 1234567.50+│%*********║");
  for (int row = 9; row <= 11; ++row)
    EXPECT_EQ(Cells(row, 58, 80), "%**********│%*********║") << row;
}

}  // namespace
}  // namespace checkbook_test
