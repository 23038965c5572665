// SPDX-License-Identifier: MIT
// Balancing mode with its bank balance and "+" marks, and the category editor with its save
// question, checked on the screen and on disk.
#include "tests/checkbook/checkbook_fixture.h"

namespace checkbook_test {
namespace {

using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kUp;

// The two records differ in the mark byte: this one is marked, the next has 0 there. Clearing a
// mark writes a blank, so a cleared record is not the same on disk as one never marked.
const std::string kCleared100 = RecordBytes("Deposit ", "03-15-91", "Pay", " C1", kMark, 100, 100);
const std::string kNeverMarked = RecordBytes("Withdraw", "03-16-91", "Cash", " C5", 0, -30, 70);

TEST_F(CheckbookTest, BalancingShowsTheBankBalanceOfANewAccountAsZero) {
  // Balancing opens with a small or a capital B; the other tests here use the capital.
  Keys({Letter('b')});
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 56, 79), "Bank balance:       0.00");
  EXPECT_EQ(Cells(23, 4, 74),
            "Mark outstanding entries with +     Press ESC when finished            ");
  EXPECT_EQ(Cells(22, 4, 23), "Change current line:");
  EXPECT_EQ(Attr(22, 56), 0x0A);
  EXPECT_EQ(Attr(22, 79), 0x0F);
  EXPECT_EQ(Attr(23, 4), 0x0B);
  // Column 34 is the "+" of the help line and 46 the "E" of ESC. Both stand out from the text
  // around them, and both can be clicked.
  EXPECT_EQ(Attr(23, 34), 0x0C);
  EXPECT_EQ(Attr(23, 46), 0x0C);
}

// "+" (a key, or a click on the help line's "+") on a record in balancing mode: the record's mark
// on disk and on the screen, the bank balance, which sums the marked amounts, and the highlight,
// which each "+" moves one line down.
struct PlusCase {
  const char* name;
  std::string register_bytes;
  // Pressed in order from the start of the program, before any click.
  std::vector<pc::KeyCode> keys;
  bool click_plus;  // then a click on the "+" at row 23, column 34
  const char* balance;
  std::string file_after;
  int mark_row;  // the screen row of the record marked or cleared
  const char* mark_shown;
  int highlight_row;
  // Makes a failure print the case's name and not the raw bytes of its records.
  friend void PrintTo(const PlusCase& c, std::ostream* os) { *os << c.name; }
};
class Plus : public CheckbookTest, public ::testing::WithParamInterface<PlusCase> {};

// The file is compared whole, so a mark written to the wrong record or a changed amount fails as
// well.
TEST_P(Plus, MarksOrClearsTheRecordAndSumsTheBankBalance) {
  const PlusCase& c = GetParam();
  Register(c.register_bytes);
  Keys(c.keys);
  if (c.click_plus) Click(23, 34);
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 56, 79), c.balance);
  EXPECT_EQ(RegisterBytes(), c.file_after);
  EXPECT_EQ(Cells(c.mark_row, 57, 57), c.mark_shown);
  EXPECT_EQ(Attr(c.highlight_row, 25), 0x70);
}

// Byte 51, counted from 0, holds a record's mark. The record is passed by value, so the shared
// constants stay as they are.
std::string Marked(std::string record, char mark) {
  record[51] = mark;
  return record;
}

// The highlight begins on the empty line below the last record, so one Up reaches that record.
// With kSeed on row 7, the first record after it is on row 8 and the second on row 9. Since "+"
// steps down, marking the same record again needs another Up. In the last case the balance is 100
// - 30 = 70.
INSTANTIATE_TEST_SUITE_P(
    CheckbookTest, Plus,
    ::testing::Values(PlusCase{"OnAClearedDepositTakesItOutOfTheBankBalance",
                               kSeed + kCleared100,
                               {Letter('B'), kUp, Letter('+')},
                               false,
                               "Bank balance:       0.00",
                               kSeed + Marked(kCleared100, ' '),
                               8,
                               " ",
                               9},
                      PlusCase{"TwiceOnTheSameRecordRestoresMarkAndSum",
                               kSeed + kCleared100,
                               {Letter('B'), kUp, Letter('+'), kUp, Letter('+')},
                               false,
                               "Bank balance:     100.00",
                               kSeed + kCleared100,
                               8,
                               "√",
                               9},
                      PlusCase{"ClickedOnANeverMarkedRecordMarksItAndAddsItsAmount",
                               kSeed + kCleared100 + kNeverMarked,
                               {Letter('B'), kUp},
                               true,
                               "Bank balance:      70.00",
                               kSeed + kCleared100 + Marked(kNeverMarked, kMark),
                               9,
                               "√",
                               10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckbookTest, BalancingBeepsOnTheBottomLineAndOnOtherKeysAndAClickOnEscEnds) {
  Register(kSeed + kCleared100);
  // The "+" comes while the highlight is on the bottom line, where there is no record to mark. It
  // and the "x" give one beep each, and the file stays the same.
  Keys({Letter('B'), Letter('+'), Letter('x')});
  // Column 48 is the "C" of ESC, so the click need not hit the first letter of the word.
  Click(23, 48);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 2);
  EXPECT_EQ(RegisterBytes(), kSeed + kCleared100);
  EXPECT_EQ(Cells(22, 20, 57), "Returning to Main Menu.  Please Wait !");
}

// The editor reads the list in CATEGORY.IFO and saves to the account's own BANK.CAT. These tests
// type into its fields and compare the saved lines.
class CategoryEditorTest : public CheckbookTest {
 protected:
  std::string OwnList() { return tavo_test::ReadFile("BANK.CAT"); }
  // Line n (from 1) of a list file.
  static std::string Line(const std::string& file, int n) {
    return file.substr(static_cast<std::size_t>(n - 1) * 39, 37);
  }
};

TEST_F(CategoryEditorTest, TheScreenShowsTitleBoxLettersAndFields) {
  Keys({Letter('a')});
  RunUntilIdle();
  EXPECT_EQ(Cells(2, 10, 66), "My Account" + std::string(24, ' ') + "Category           Code");
  EXPECT_EQ(Cells(3, 10, 71), "┌" + Rep("─", 48) + "┬" + Rep("─", 11) + "┐");
  EXPECT_EQ(Cells(4, 32, 69), "┌A> Dep 1                  │  C1      ");
  EXPECT_EQ(Cells(6, 12, 35), "────────────────────┼C> ");
  // The letters start again at A for withdrawals. Four deposit lines on rows 4 to 7 and seventeen
  // withdrawal lines on rows 8 to 24 make the 21 lines of a list.
  EXPECT_EQ(Cells(8, 32, 36), "┌A> W");
  EXPECT_EQ(Cells(24, 32, 36), "└Q> W");
  EXPECT_EQ(Cells(5, 12, 29), "Deposit Categories");
  EXPECT_EQ(Cells(15, 12, 30), "Withdraw Categories");
  EXPECT_EQ(Cells(20, 15, 25), "Press (ESC)");
  EXPECT_EQ(Cells(21, 14, 27), "when finished.");
  EXPECT_EQ(Cells(25, 10, 10), "└");
  EXPECT_EQ(Attr(3, 10), 0x0C);
  EXPECT_EQ(Attr(4, 32), 0x01);
  EXPECT_EQ(Attr(4, 33), 0x0F);
  EXPECT_EQ(Attr(4, 34), 0x07);
  EXPECT_EQ(Attr(8, 40), 0x70);
  EXPECT_EQ(Attr(20, 22), 0x0C);
}

TEST_F(CategoryEditorTest, YesCreatesTheAccountsOwnListWhichTheMenusUseFromThenOn) {
  Keys({Letter('a')});
  // "Wages" is as long as the "Dep 1" it overwrites, so nothing of the old name is left behind it.
  Text("Wages");
  Keys({kEsc, Letter('y'), Letter('I'), Letter('D'), kEnter, kEnter});
  RunUntilIdle();
  EXPECT_EQ(Line(OwnList(), 1), "Wages" + std::string(23, ' ') + " C1      ");
  EXPECT_EQ(Line(OwnList(), 21), Line(CategoryFile(), 21));
  // The shared list must stay as it was; only this account gets the new name.
  EXPECT_EQ(tavo_test::ReadFile("CATEGORY.IFO"), CategoryFile());
  EXPECT_EQ(Cells(5, 17, 30), "│ A> Wages    ");
}

TEST_F(CategoryEditorTest, EscThenNoWritesNothingAndTheRegisterComesBack) {
  Keys({Letter('a')});
  Text("Changed");
  // The "x" is neither yes nor no and must not lead to a save.
  Keys({kEsc, Letter('x'), Letter('n')});
  RunUntilIdle();
  EXPECT_FALSE(Exists("BANK.CAT"));
  EXPECT_EQ(Cells(7, 20, 39), "Initial File Balance");
  EXPECT_EQ(Cells(23, 4, 20), "Command options: ");
}

TEST_F(CategoryEditorTest, UpInDepositNameOneGoesForwardToItsCode) {
  Keys({Letter('a'), kUp});
  Text("X");
  Keys({kEsc, Letter('Y')});
  RunUntilIdle();
  // The "X" replaces the blank that the code field starts with, so the code becomes "XC1" and the
  // name stays whole.
  EXPECT_EQ(Line(OwnList(), 1), "Dep 1" + std::string(23, ' ') + "XC1      ");
}

TEST_F(CategoryEditorTest, TheFieldsChainForwardAndBackWithoutCarryingText) {
  // Down through deposit name 1 and code 1 to name 2; Up back to code 1; Ctrl-A resumes there.
  Keys({Letter('a'), kDown, kDown, kUp});
  Text("Z");
  // "Z" takes the first place of the code. After Ctrl-A the cursor is still behind it, so "W"
  // replaces the "C" and not the "Z".
  Keys({pc::key::Ctrl('a')});
  Text("W");
  Keys({kEsc, Letter('y')});
  RunUntilIdle();
  EXPECT_EQ(Line(OwnList(), 1), "Dep 1" + std::string(23, ' ') + "ZW1      ");
  EXPECT_EQ(Line(OwnList(), 2), Line(CategoryFile(), 2));
}

TEST_F(CategoryEditorTest, EmptyAndShortLinesGiveBlankFieldsThatCanBeEdited) {
  // An empty line, a name with no code, and a name of 22 characters with the code right behind it.
  // The save pads that name to 28 and puts "ABC" after it.
  tavo_test::WriteFile("CATEGORY.IFO", "\r\nFood\r\nTwenty-two characters.ABC\r\n");
  Keys({Letter('a'), kDown, kDown});
  Text("Meals");
  Keys({kEsc, Letter('y'), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  const std::string list = OwnList();
  // The file had three lines, but the save writes all 21, each at full width, with blanks for
  // those that were missing.
  ASSERT_EQ(list.size(), 21u * 39);
  EXPECT_EQ(Line(list, 1), std::string(37, ' '));
  EXPECT_EQ(Line(list, 2), "Meals" + std::string(23, ' ') + std::string(9, ' '));
  EXPECT_EQ(Line(list, 3), "Twenty-two characters." + std::string(6, ' ') + "ABC      ");
  EXPECT_EQ(Line(list, 21), std::string(37, ' '));
}

TEST_F(CategoryEditorTest, AFailedSaveSaysNotSaved) {
  // A directory of that name keeps the list file from being created, so the save fails.
  std::filesystem::create_directory("BANK.CAT");
  Keys({Letter('a'), kEsc, Letter('y')});
  RunUntilIdle();
  EXPECT_EQ(Cells(23, 15, 25), " Not saved ");
}

TEST_F(CategoryEditorTest, ALongTitleIsCutBeforeTheColumnHeads) {
  Account("BANK.DAT", std::string(40, 'T'));
  Keys({Letter('a')});
  RunUntilIdle();
  // The title may fill columns 10 to 43, which is 34 characters, because "Category" starts at 44.
  // The other six are cut off.
  EXPECT_EQ(Cells(2, 10, 51), std::string(34, 'T') + "Category");
}

}  // namespace
}  // namespace checkbook_test
