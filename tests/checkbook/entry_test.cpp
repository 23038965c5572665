// SPDX-License-Identifier: MIT
// Insert and Change through the entry form: the type menu, check numbers, the masked date, the
// memo, the category menu and the amount with its sign, checked on the screen and on disk.
#include "tests/checkbook/checkbook_fixture.h"

namespace checkbook_test {
namespace {

using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kUp;

// Drives the entry form with scripted keys and checks the result on the virtual screen and in the
// bytes of BANK.DAT. The fixture writes no register, so the program seeds record 1 itself, and an
// insertion at the starting bottom line becomes record 2, on screen row 8. Insert queues the keys
// of one whole entry; they are played by Run or RunUntilIdle, so the register has to be read after
// that. Scripts that end in Esc let the program exit, while the others stop with a menu or prompt
// still showing.
class EntryTest : public CheckbookTest {
 protected:
  // One insertion through the whole form; an empty `check` skips the check-number step.
  void Insert(char type, std::string_view check, std::string_view date, std::string_view memo,
              char category, std::string_view amount) {
    Keys({Letter('I'), Letter(type)});
    // Checks alone have a number step, so `check` is ignored for the other types.
    if (type == 'A' || type == 'a') {
      Text(check);
      Keys({kEnter});
    }
    Text(date);
    // Six digits fill the mask and leave the date field by themselves; a further Enter would go to
    // the memo and end it empty.
    if (date.size() < 6) Keys({kEnter});
    Text(memo);
    Keys({kEnter, Letter(category)});
    Text(amount);
    Keys({kEnter});
  }
  std::string RecordOf(int n) {
    // Records count from 1, so record 2 starts at byte 60. substr throws if the register ends
    // before the record's start.
    return RegisterBytes().substr(static_cast<std::size_t>(n - 1) * 60, 60);
  }
};

TEST_F(EntryTest, ADepositAndACheckAfterTheSeedGiveTheirAmountsAndBalances) {
  Insert('D', "", "", "Pay", 'A', "10");
  Insert('a', "101", "031591", "Food", 'a', "3.25");
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RegisterBytes(),
            kSeed + RecordBytes("Deposit ", "03-14-91", "Pay", " C1", 0, 10.0f, 10.0f) +
                RecordBytes("C #101", "03-15-91", "Food", " C5", 0, -3.25f, 6.75f));
  EXPECT_EQ(tavo_test::ReadFile("BANK.BAL"), "6.75\r\n");
  EXPECT_EQ(Cells(8, 2, 79),
            "Deposit │03-14-91│Pay                       │ C1      │      10.00+│     10.00");
  EXPECT_EQ(Cells(9, 2, 79),
            "C #101  │03-15-91│Food                      │ C5      │       3.25-│      6.75");
  EXPECT_EQ(Attr(10, 25), 0x70);  // Down after the insertion: the bottom-of-file line
  EXPECT_EQ(frontend.Beeps(), 0);
}

// The script ends at the open menu, so the run stops with it still drawn over the window.
TEST_F(EntryTest, TheTypeMenuAndTheCategoryMenuShowOverTheRegister) {
  Keys({Letter('I')});
  RunUntilIdle();
  EXPECT_EQ(Region(5, 20, 6, 39),
            "┌──────────────────┐\n"
            "│ Transaction Type │\n");
  EXPECT_EQ(Region(7, 17, 14, 42),
            "┌──┴──────────────────┴──┐\n"
            "│  A> Check              │\n"
            "│  B> Withdrawal         │\n"
            "│  C> Fee    assessed    │\n"
            "│                        │\n"
            "│  D> Deposit            │\n"
            "│  E> Interest earned    │\n"
            "└────────────────────────┘\n");
  // The letters in the menu-letter colour on the label colour, the rest black on it.
  EXPECT_EQ(AttrMap(7, 17, 14, 42, {{'l', 0xB4}, {'b', 0xB0}}),
            "bbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbblbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbblbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbblbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbblbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbblbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbbbbbbbbbbbbbbbbbbbbb\n");
  EXPECT_EQ(Cells(23, 4, 29), "Select a transaction type:");
  EXPECT_EQ(Attr(23, 4), 0x0F);
}

// The two Enters pass the date and the memo, which brings up the category menu. Its four lines are
// the deposit group at the head of the fixture's list.
TEST_F(EntryTest, TheCategoryMenuOffersTheDepositGroupForADeposit) {
  Keys({Letter('I'), Letter('D'), kEnter, kEnter});
  RunUntilIdle();
  EXPECT_EQ(Cells(3, 21, 40), "│    Categories    │");
  EXPECT_EQ(Region(4, 17, 9, 44),
            "┌───┴──────────────────┴───┐\n"
            "│ A> Dep 1                 │\n"
            "│ B> Dep 2                 │\n"
            "│ C> Dep 3                 │\n"
            "│ D> Dep 4                 │\n"
            "└──────────────────────────┘\n");
  EXPECT_EQ(Cells(23, 4, 21), "Select a category:");
}

TEST_F(EntryTest, AKeyOutsideTheCategoryMenuBeepsAndTheRegisterComesBackUnchanged) {
  Keys({Letter('I'), Letter('B'), kEnter, kEnter, Letter('z'), Letter('q')});
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), 1);  // Q is the 17th withdraw category; Z is none
  EXPECT_EQ(Cells(8, 47, 55), " C21     ");
  EXPECT_EQ(Cells(5, 1, 3), "║ T");
  EXPECT_EQ(Cells(23, 4, 22), "Enter the amount: $");
}

// One pass through the form: what is typed, what the record must hold and how many beeps are
// heard. The stored texts are compared at full field width, 8 and 26 bytes, so their padding
// counts.
struct EntryCase {
  const char* name;
  char type;
  std::string check, memo, amount;
  std::string stored_type, stored_memo;
  float stored_amount;
  int beeps;
};

class Entries : public EntryTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entries, StoreWhatTheFormTook) {
  const EntryCase& c = GetParam();
  Insert(c.type, c.check, "", c.memo, 'A', c.amount);
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  const std::string r = RecordOf(2);
  EXPECT_EQ(r.substr(0, 8), c.stored_type);
  EXPECT_EQ(r.substr(16, 26), c.stored_memo);
  EXPECT_EQ(AmountOf(RegisterBytes(), 2), c.stored_amount);
  EXPECT_EQ(frontend.Beeps(), c.beeps);
  // The echoes kept inside the entry box: nothing ran over the frame or scrolled the register.
  EXPECT_EQ(Cells(21, 1, 1), "┌");
  EXPECT_EQ(Cells(24, 1, 1), "└");
  EXPECT_EQ(Cells(1, 1, 1), "╔");
}

const std::string kMemo30 = "A memo of thirty characters ok";
const std::string kMemo100 = std::string(100, 'm');

// The check number holds five digits, as "C #" takes three of the type's eight bytes, so digits
// six to eight beep. The memo takes 25 characters and beeps for each further one: 30 - 25 = 5 and
// 100 - 25 = 75. A withdrawal has its typed sign reversed, so -5 is stored as +5. A carriage
// return inside an amount is Enter: zero, values beyond a single's range and 1e-50, which would
// become 0, are asked again without a beep, while 3.4e38 still fits below the limit of about
// 3.4028e38.
INSTANTIATE_TEST_SUITE_P(
    Form, Entries,
    ::testing::Values(EntryCase{"EightDigitCheck", 'A', "12345678", "Rent", "5", "C #12345",
                                "Rent                      ", -5.0f, 3},
                      EntryCase{"EmptyCheckNumberLeavesTheTypeEmpty", 'A', "", "x", "5",
                                std::string(8, '\0'), "x" + std::string(25, ' '), -5.0f, 0},
                      EntryCase{"WithdrawalTypedNegative", 'B', "", "Cash", "-5", "Withdraw",
                                "Cash" + std::string(22, ' '), 5.0f, 0},
                      EntryCase{"InterestStaysPositive", 'E', "", "Bank", "1.5", "Interest",
                                "Bank" + std::string(22, ' '), 1.5f, 0},
                      EntryCase{"FeeIsNegative", 'C', "", "Fee", "2", "Acct.Fee",
                                "Fee" + std::string(23, ' '), -2.0f, 0},
                      EntryCase{"MemoOfThirtyKeepsTwentyFive", 'D', "", kMemo30, "1", "Deposit ",
                                kMemo30.substr(0, 25) + " ", 1.0f, 5},
                      EntryCase{"MemoOfAHundredStaysInTheBox", 'D', "", kMemo100, "1", "Deposit ",
                                kMemo100.substr(0, 25) + " ", 1.0f, 75},
                      EntryCase{"EmptyMemoLeavesZeroBytes", 'D', "", "", "1", "Deposit ",
                                std::string(26, '\0'), 1.0f, 0},
                      EntryCase{"AmountOfZeroIsAskedAgainOnTheSameRow", 'D', "", "z", "0\r7",
                                "Deposit ", "z" + std::string(25, ' '), 7.0f, 0},
                      // A single would hold them as infinity or as 0.
                      EntryCase{"AmountsNoSingleHoldsAreAskedAgain", 'D', "", "z",
                                "1e39\r-1e39\r1d400\r1e-50\r3.4e38", "Deposit ",
                                "z" + std::string(25, ' '), 3.4e38f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The highlight moves up from the bottom line to the seed. The two Enters keep its date and memo,
// and no key is spent on the mark. Letter A now means the first withdrawal category, C5, and the
// new amount takes the place of 0, which gives a balance of -20.
TEST_F(EntryTest, ChangingADepositToAWithdrawalKeepsTheDateMemoAndMark) {
  Keys({kUp, Letter('C'), Letter('B'), kEnter, kEnter, Letter('A')});
  Text("20");
  Keys({kEnter, kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RegisterBytes(), RecordBytes("Withdraw", "03-14-91", "Initial File Balance", " C5",
                                         kMark, -20.0f, -20.0f));
  EXPECT_EQ(Cells(7, 2, 79),
            "Withdraw│03-14-91│Initial File Balance      │ C5      │√     20.00-│    -20.00");
  EXPECT_EQ(Attr(7, 25), 0x70);
}

// Up puts the highlight on the seed in window row 1, so the new record goes in before it and
// becomes record 1. An empty date there is stored as zero bytes, unlike the one at the bottom
// line, which comes out as 03-14-91.
TEST_F(EntryTest, AnEmptyDateOnAnInsertionInWindowRowOneStaysZeroBytes) {
  Keys({kUp});
  Insert('D', "", "", "First", 'A', "1");
  Keys({kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RecordOf(1).substr(8, 8), std::string(8, '\0'));
  // The last four bytes are taken from the record itself, which leaves the balance out of this
  // comparison; it moved from 0 to 1 and has its own check.
  EXPECT_EQ(RecordOf(2), kSeed.substr(0, 56) + RecordOf(2).substr(56));
  EXPECT_EQ(BalanceOf(RegisterBytes(), 2), 1.0f);
}

// A date typed key by key and the text stored for it. `tunes` counts the refusals, each of which
// sounds two beeps.
struct DateCase {
  const char* name;
  std::string typed;  // digits and blanks; "<" is Left, "!" is Alt-C, "\r" Enter
  std::string stored;
  int tunes;
};

class Dates : public EntryTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(Dates, AreCheckedBeforeTheFieldCanBeLeft) {
  const DateCase& c = GetParam();
  Keys({Letter('I'), Letter('D')});
  for (char ch : c.typed) {
    if (ch == '<')
      Keys({pc::key::kLeft});
    else if (ch == '!')
      Keys({pc::key::kAltC});
    else
      Text(std::string(1, ch));
  }
  // This Enter is meant for the memo, so `typed` must already have brought the form out of the
  // date field.
  Keys({kEnter, Letter('A')});
  Text("1");
  Keys({kEnter, kEsc});
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(RecordOf(2).substr(8, 8), c.stored);
  EXPECT_EQ(frontend.Beeps(), 2 * c.tunes);
}

// A refused date puts the cursor on the wrong part and keeps the rest: 12-32-91 needs just 15 and
// Enter to become 12-15-91. The day is not checked against its month, so 02-30-91 passes. In
// LeftSkipsTheDashes four Lefts after 0214 reach the first month digit, 1 turns 02 into 12, and
// Enter is refused for the missing year until 91 is typed.
INSTANTIATE_TEST_SUITE_P(
    Mask, Dates,
    ::testing::Values(DateCase{"Day32GoesBackToTheDay",
                               "123291"
                               "15"
                               "\r",
                               "12-15-91", 1},
                      DateCase{"Year00IsRefused",
                               "031400"
                               "91",
                               "03-14-91", 1},
                      DateCase{"February30IsAccepted", "023091", "02-30-91", 0},
                      DateCase{"AMonthOfOneAndABlank", "1 0591", "1 -05-91", 0},
                      DateCase{"Month13GoesBackToTheMonth",
                               "1301"
                               "91"
                               "01\r",
                               "01-01-91", 1},
                      DateCase{"LeftSkipsTheDashes",
                               "0214<<<<"
                               "1\r"
                               "91",
                               "12-14-91", 1},
                      DateCase{"AltCStartsAgainEmpty",
                               "0314!"
                               "\r",
                               "03-14-91", 0},
                      DateCase{"LeftOnTheFirstCellWithAnEmptyDateLeaves", "<", "03-14-91", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace checkbook_test
