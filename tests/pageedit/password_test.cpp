// SPDX-License-Identifier: MIT
// The scrambling, the password entry dialog (through the page password) and the check dialog
// (through deleting a protected entry).
#include "kit/console/numbers.h"
#include "pageedit/scramble.h"
#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

using pageedit::Scramble;

TEST(Scrambling, PicksFromTheTypedKeysAndTakesTheCheckOfTheLength) {
  const std::string typed = "abcdef";
  EXPECT_EQ(Scramble(typed, 0).field, "");
  EXPECT_EQ(Scramble(typed, 0).check, 0);
  // The table of checks is indexed from 0, so a password of n keys takes entry n - 1; length 0 has
  // no entry and is tested apart above. The field is six characters long even for one key, so
  // shorter passwords repeat their keys: with n = 2 it holds only a and b.
  for (int n = 1; n <= 6; ++n) {
    const pageedit::Scrambled s = Scramble(typed, n);
    EXPECT_EQ(s.check, pageedit::password_settings::kChecks[static_cast<std::size_t>(n - 1)]);
    ASSERT_EQ(s.field.size(), 6u) << n;
    for (char c : s.field)
      EXPECT_NE(typed.substr(0, static_cast<std::size_t>(n)).find(c), std::string::npos) << n;
  }
  std::string six = Scramble(typed, 6).field;
  EXPECT_NE(six, typed);
  // The typed keys are already in ascending order, so sorting the field must give them back
  // exactly if none was lost or repeated.
  std::sort(six.begin(), six.end());
  EXPECT_EQ(six, typed);  // each key once
}

TEST(Scrambling, KeysThatCannotBeStoredInAQuotedField) {
  struct Case {
    std::string text;
    bool storable;
  };
  // An extended key is stored as a NUL and its code, so those texts need an explicit length. Alt-G
  // has code 0x22, the same byte as a double quote, and is refused for that second character.
  for (const Case& c : {Case{"a", true}, Case{std::string("\0;", 2), true}, Case{"\x1B", true},
                        Case{"\"", false}, Case{std::string("\0\"", 2), false},  // Alt-G
                        Case{"\n", false}, Case{"\x1A", false}})
    EXPECT_EQ(pageedit::StorableKeyText(c.text), c.storable) << int(c.text.back());
}

// The expected content of a password file. The number of keys is passed apart from the text
// because an extended key is one key but two characters. NumberText puts a blank before the
// number, which the file does not have.
std::string PasswordLine(std::string_view typed, int keys) {
  const pageedit::Scrambled s = Scramble(typed, keys);
  std::string check = kit::NumberText(s.check);
  if (check[0] == ' ') check.erase(0, 1);
  return check + ",\"" + s.field + "\"\r\n";
}

class PagePassword : public PageEditorTest {
 protected:
  // All twenty slots are free, so the page is complete and loading it has nothing to fill in.
  PagePassword() { FullPage("Office", "", 0); }
  // Option 7 is reached with six Down keys and Enter; the text then answers its yes or no
  // question. The keys are only queued here, and the caller starts the run.
  void Answer(std::string_view yes_no) {
    Option(7);
    Text(yes_no);
  }
};

TEST_F(PagePassword, SixKeysGoOnToTheConfirmationWithoutEnter) {
  Answer("Y");
  Text("abcdef");
  RunUntilIdle();
  EXPECT_EQ(Cells(20, 14, 43), " The Password is  abcdef      ");
  EXPECT_EQ(Cells(20, 44, 65), "(A)ccept or (C)hange ?");
  EXPECT_NE(Row(25).find("CAUTION !!  Don't forget your password."), std::string::npos);
}

struct EntryCase {
  const char* name;
  // Holds the whole dialog: the password keys, Enter if there are fewer than six, and the answers
  // to the confirmation.
  std::vector<pc::KeyCode> keys;  // after "Y"
  std::string typed;
  // Counts accepted keys, not characters, and picks the check. F1 and x make three characters but
  // count as 2.
  int keys_counted;
  int beeps;
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};
class PasswordEntry : public PagePassword, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PasswordEntry, WritesThePasswordFile) {
  Answer("Y");
  for (pc::KeyCode k : GetParam().keys) frontend.Key(k);
  // Esc is a password key inside the dialog, so this one works as the way out only because the
  // case's own keys have already closed it.
  Keys({kEsc});
  const kit::RunResult r = Run();
  ASSERT_EQ(r.exit_code, 0) << r.report;
  EXPECT_EQ(tavo_test::ReadFile("MENU1.PAS"),
            PasswordLine(GetParam().typed, GetParam().keys_counted));
  EXPECT_EQ(frontend.Beeps(), GetParam().beeps);
}

const pc::KeyCode kAltG = pc::Extended(0x22), kF1 = pc::key::F(1);
// In SixKeys the sixth key opens the confirmation by itself, so the following a already means
// accept. In the refused case a quote, Alt-G and Ctrl-Z beep once each and leave only a in the
// password.
INSTANTIATE_TEST_SUITE_P(
    Keys, PasswordEntry,
    ::testing::Values(
        EntryCase{
            "SixKeys", {K('s'), K('E'), K('c'), K('r'), K('e'), K('t'), K('a')}, "sEcret", 6, 0},
        EntryCase{"EscIsAKey", {kEsc, kEnter, K('A')}, "\x1B", 1, 0},
        EntryCase{"ExtendedKeysGiveTwoCharacters",
                  {kF1, K('x'), kEnter, K('a')},
                  std::string("\0;x", 3),
                  2,
                  0},
        EntryCase{"EmptyPassword", {kEnter, K('A')}, "", 0, 0},
        EntryCase{"QuoteAltGAndCtrlZAreRefused",
                  {K('"'), kAltG, K('\x1A'), K('a'), kEnter, K('A')},
                  "a",
                  1,
                  3},
        EntryCase{"OtherAnswersBeep", {K('a'), kEnter, K('x'), K('A')}, "a", 1, 1},
        EntryCase{"ChangeDiscardsTheEarlierKeys",
                  {K('a'), K('b'), kEnter, K('C'), K('x'), kEnter, K('A')},
                  "x",
                  1,
                  0}),
    [](const auto& info) { return info.param.name; });

TEST_F(PagePassword, NoRemovesThePasswordFileAndOnlyYesOrNoAnswer) {
  tavo_test::WriteFile("MENU1.PAS", "13,\"aaaaaa\"\r\n");
  Answer("\x1Bq");  // Esc has no effect here
  RunUntilIdle();
  EXPECT_TRUE(std::filesystem::exists("MENU1.PAS"));
  // The run before ended with its script, so this answer goes through the menu again in a new run.
  // The lower-case letter must work as well.
  Answer("n");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("MENU1.PAS"));
  Answer("N");  // no file: nothing happens
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
}

// APP.DAT is changed to name MENU, so the page from the constructor plays no part. With no dot in
// the page name nothing of it is kept, and the password file is called just PAS.
TEST_F(PagePassword, APageNameWithoutADotGivesThePasswordFilePas) {
  tavo_test::WriteFile("APP.DAT", "\"MENU\"\r\n");
  tavo_test::WriteFile("MENU", "\"Office\"\r\n" + FreeLines(20));
  Answer("Y");
  Text("ab");
  Keys({kEnter});
  Text("A");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(tavo_test::ReadFile("PAS"), PasswordLine("ab", 2));
}

// Deleting entry 1, protected with "secret": the check dialog comes first.
class PasswordCheck : public PageEditorTest {
 protected:
  // Builds the entry with the same scrambling the editor uses, then queues the keys up to the
  // check dialog. Each test has only to add its password attempts.
  PasswordCheck() {
    const pageedit::Scrambled s = Scramble("secret", 6);
    std::string check = kit::NumberText(s.check);
    check.erase(0, 1);
    page = "\"Office\"\r\n" + EntryLine("Locked", "C:", "LOCK", "LOCK", "Y", check, s.field) +
           FreeLines(19);
    Page(page);
    Option(2);
    Keys({kEnter});  // entry 1 in the applications list
  }
  std::string page;
};

TEST_F(PasswordCheck, EightKeysBeepTwiceAndShowNothingReadable) {
  Text("secretxy");
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), 2);
  // The six keys fill columns 52 to 57. Then x goes in column 58 and y replaces it, which leaves
  // "secrety".
  EXPECT_EQ(Cells(18, 52, 58), "secrety");  // the keys after the sixth go in column 58
  EXPECT_EQ(Attr(18, 52), 0x00);            // black on black
}

TEST_F(PasswordCheck, EightKeysCheckTheFirstSix) {
  Text("secretxy");
  Keys({kEnter});
  RunUntilIdle();
  EXPECT_NE(Row(18).find("Delete This Application (Yes/No) ?"), std::string::npos) << Row(18);
}

TEST_F(PasswordCheck, TheRightPasswordAtTheThirdTryGrantsAccess) {
  Text("one");
  Keys({kEnter});
  Text("two");
  Keys({kEnter});
  Text("secret");
  Keys({kEnter});
  // Access alone deletes nothing: the Y answers the question that follows. The freed slot brings
  // the page to twenty free lines.
  Text("Y");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + FreeLines(20));
}

TEST_F(PasswordCheck, ThreeWrongPasswordsDenyAccessAndLeaveTheEntry) {
  // The last attempt differs from the password only in its capital S, so the comparison must heed
  // case.
  for (const char* wrong : {"one", "two", "Secret"}) {
    Text(wrong);
    Keys({kEnter});
  }
  RunUntilIdle();
  EXPECT_EQ(Cells(9, 26, 52), " Choose From Options Below ");  // back at the menu
  EXPECT_EQ(PageBytes(), page);
}

}  // namespace
}  // namespace pageedit_test
