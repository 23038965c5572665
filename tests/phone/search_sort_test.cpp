// SPDX-License-Identifier: MIT
// The search form and its criteria, the Search List screens, and the sort.
#include <algorithm>

#include "kit/console/text.h"
#include "phone/records.h"
#include "tests/phone/phone_fixture.h"

namespace phone_test {
namespace {

using pc::key::kBackspace;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;

// The records differ just where the search cases need it: names in mixed case, of which Bob alone
// lacks "ame"; zips where 56 occurs inside 23456 and 34567 alone; and two phones, 555-ABCD and
// 555-abcd, that differ in case and nothing else.
const std::string kFour = Record("Jameson", "1 Elm", "Albany", "NY", "12345", "555-1234") +
                          Record("AMELIA", "2 Oak", "Buffalo", "NY", "23456", "1(555)555-0199") +
                          Record("Bob", "3 Pine", "Camden", "NJ", "34567", "555-ABCD") +
                          Record("wilhame", "4 Elm", "Dover", "DE", "45123", "555-abcd");

// Row 18 is Continue rather than a field. A case with that row searches without a criterion, and
// its typed keys are not used.
struct SearchCase {
  const char* name;
  int field_row;  // of the search form
  std::vector<pc::KeyCode> typed;
  std::vector<std::string> found;
};

// Turns text into a key list, so that a case can mix plain characters with keys such as Backspace.
std::vector<pc::KeyCode> Typed(std::string_view text) {
  std::vector<pc::KeyCode> keys;
  for (char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
  return keys;
}

// TEST_F tests share this fixture with the parameterised one for the sake of Locate and
// ListedNames. They must not call GetParam, which has a value in TEST_P tests alone.
class Search : public PhoneTestNoMouse, public ::testing::WithParamInterface<SearchCase> {
 protected:
  // (L)ocate, one criterion, Continue.
  void Locate(int field_row, const std::vector<pc::KeyCode>& typed) {
    Text("L");
    // The pointer starts on row 6 and Down moves it one screen row, not one field: the state on
    // row 12 takes six presses.
    for (int row = 6; row < field_row; ++row) Keys({kDown});
    if (field_row == 18) {
      Keys({kEnter});
      return;
    }
    Keys({kEnter});
    // The Enter before this loop opens the field and the one after it closes it. The pointer stays
    // on the field's row, so the last loop counts its Downs from there: from row 12, six more
    // reach Continue on 18.
    for (pc::KeyCode k : typed) Keys({k});
    Keys({kEnter});
    for (int row = field_row; row < 18; ++row) Keys({kDown});
    Keys({kEnter});
  }
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    // A list screen holds at most 14 entries, on rows 6 to 19. A shorter list ends at its bottom
    // border, which starts with another character than ║ and so stops the loop.
    for (int row = 6; row <= 19 && Row(row).rfind("║", 0) == 0; ++row) {
      // The code page 437 row has one byte per cell, so substr can count columns; in the UTF-8
      // text of Row the leading ║ alone takes three bytes.
      std::string name = host::ScreenRowCp437(machine_, row).substr(1, 20);
      // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
      // string is erased.
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }
};

TEST_P(Search, ListsTheMatchingEntries) {
  Directory(kFour);
  Locate(GetParam().field_row, GetParam().typed);
  RunUntilIdle();
  EXPECT_EQ(ListedNames(), GetParam().found);
  // No case finds more than four entries, so the first screen is also the last and carries the end
  // prompt.
  EXPECT_NE(Row(2).find("End of List     Press <ENTER> to Continue"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, Search,
    ::testing::Values(
        SearchCase{"AllQuestionMarks", 18, {}, {"Jameson", "AMELIA", "Bob", "wilhame"}},
        SearchCase{"NameInAnyCase", 6, Typed("ame"), {"Jameson", "AMELIA", "wilhame"}},
        SearchCase{"ZipDigitsAnywhere", 14, Typed("56"), {"AMELIA", "Bob"}},
        SearchCase{"ZipIgnoresLetters", 14, Typed("5x6"), {"AMELIA", "Bob"}},
        SearchCase{"StateTypedInLowerCase", 12, Typed("nj"), {"Bob"}},
        SearchCase{"PhoneComparedExactly", 16, Typed("abcd"), {"wilhame"}},
        SearchCase{"CityInAnyCase", 10, Typed("dOV"), {"wilhame"}},
        SearchCase{"ErasedCriterionIsAny",
                   6,
                   {pc::key::Letter('z'), kBackspace, kBackspace},
                   {"Jameson", "AMELIA", "Bob", "wilhame"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Search, TheFormShowsTheCriterionBeingTyped) {
  Directory(kFour);
  Text("L");
  Keys({kDown, kDown, kDown, kDown, kDown, kDown, kEnter});
  // Typed in lower case but expected as N: the state field shows capitals.
  Text("n");
  RunUntilIdle();
  // The pointer at column 23, the criterion from column 33, the blinking input block in the
  // cell after the text.
  EXPECT_EQ(host::ScreenRowCp437(machine_, 12).substr(20, 16), "\xBA\xB0\x10   State:N\xB2  ");
  EXPECT_EQ(Attr(12, 34), 0x8F);  // slot 15: blinking bright white
  EXPECT_EQ(Attr(3, 43), 0x10);

  // A full field, and a field left with Enter, have no block inside or beside them.
  Text("L");
  Keys({kEnter});
  Text("Jameson Smith");
  // The first Enter leaves the name field, six Downs go from row 6 to the state on row 12, and the
  // last Enter opens it.
  Keys({kEnter, kDown, kDown, kDown, kDown, kDown, kDown, kEnter});
  // Two letters fill the state field, so no cell is left for the input block.
  Text("nj");
  RunUntilIdle();
  // The 21 cells are the 13 of the name and 8 blanks, which shows that the block is gone after
  // Enter.
  EXPECT_EQ(host::ScreenRowCp437(machine_, 6).substr(32, 21),
            "Jameson Smith" + std::string(8, ' '));
  EXPECT_EQ(host::ScreenRowCp437(machine_, 12).substr(32, 4), "NJ  ");
}

// Thirty entries at 14 a screen give screens of 14, 14 and 2, so the test covers a full first, a
// full middle and a short last screen.
TEST_F(Search, ThirtyMatchesShowOnThreeScreens) {
  Directory(NumberedDirectory(30));
  Locate(18, {});
  RunUntilIdle();
  // Screen 1: entries 1 to 14, the bottom line, the prompt.
  std::vector<std::string> first;
  for (int i = 1; i <= 14; ++i)
    first.push_back("Name " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  EXPECT_EQ(ListedNames(), first);
  EXPECT_EQ(
      Row(1), "╔" + std::string() + [] {
        std::string s;
        // The border is built in a loop because ═ is several bytes in UTF-8 and cannot be the fill
        // character of a std::string. 78 of them and two corners make 80 columns.
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_NE(Row(2).find("Search List"), std::string::npos);
  EXPECT_NE(Row(2).find("Press <ENTER> to Continue"), std::string::npos);
  EXPECT_EQ(Row(2).find("End of List"), std::string::npos);
  // Fourteen entries from row 6 end on row 19, which puts the bottom line on row 20.
  EXPECT_EQ(Row(20).rfind("╚", 0), 0u);
  EXPECT_EQ(Row(7),
            "║Name 02             │02 Main St          │Town 02     │ST│10002│555-0102      ║");

  // Each run starts afresh: the same search, then one more Enter per screen.
  Locate(18, {});
  Keys({kEnter});
  RunUntilIdle();
  const std::vector<std::string> second = ListedNames();
  // An assertion rather than an expectation, because front and back on an empty list would be
  // undefined.
  ASSERT_EQ(second.size(), 14u);
  EXPECT_EQ(second.front(), "Name 15");
  EXPECT_EQ(second.back(), "Name 28");

  Locate(18, {});
  Keys({kEnter, kEnter});
  RunUntilIdle();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Name 29", "Name 30"}));
  // Two entries take rows 6 and 7, so the bottom line moves up to row 8.
  EXPECT_EQ(Row(8).rfind("╚", 0), 0u);
  EXPECT_NE(Row(2).find("End of List     Press <ENTER> to Continue"), std::string::npos);
  EXPECT_EQ(Attr(2, 5), 0x0E);
}

// ---- sort ---------------------------------------------------------------------------------

class Sort : public PhoneTest {
 protected:
  // Items count from 1, where the pointer starts, so item n takes n - 1 Downs. The Esc after the
  // sort ends the program, which lets Run return.
  void SortOn(int item) {
    Text("S");
    for (int i = 1; i < item; ++i) Keys({kDown});
    Keys({kEnter, kEsc});
  }
};

TEST_F(Sort, NamesSortWithoutRegardToCaseAndEqualKeysKeepTheirOrder) {
  // "x" with address 2 and "X" with address 4 have equal keys once case is ignored. The address
  // shows which is which, so a sort that swapped them would fail.
  Directory(Record("b", "1") + Record("x", "2") + Record("A", "3") + Record("X", "4") +
            Record("c", "5"));
  SortOn(1);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), Record("A", "3") + Record("b", "1") + Record("c", "5") +
                                  Record("x", "2") + Record("X", "4"));
}

// More records than one write block holds, in reverse: every one lands in its place, and bytes
// above 127 order by their code page 437 value.
TEST_F(Sort, ALongDirectorySortsWholeByCodePageValue) {
  // Byte 82h is 130, above z at 122. Compared as a signed char it would be negative and come first
  // instead of last.
  std::string reversed = Record("\x82t"), sorted;  // é sorts after every letter
  // Adding 10000 gives every number five digits, n10001 to n11100, so text order equals number
  // order. With 73 bytes a record, the 1101 records make 80373 bytes.
  for (int i = 1100; i >= 1; --i) reversed += Record("n" + std::to_string(10000 + i), "x");
  for (int i = 1; i <= 1100; ++i) sorted += Record("n" + std::to_string(10000 + i), "x");
  sorted += Record("\x82t");
  Directory(reversed);
  SortOn(1);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), sorted);
}

// Only a to z fold: the bytes just outside them, and a byte above 127 whose low seven bits are
// a letter, keep their value, wherever in the key the first difference lies.
TEST_F(Sort, OnlyLettersAToZFoldWhereverTheKeysDiffer) {
  for (const std::string& prefix : {std::string(), std::string("Same pre")}) {
    const auto name = [&](const char* rest) { return Record(prefix + rest); };
    // The expected order shows that letters fold to capitals: y counts as 59h and so comes before
    // the backquote at 60h, which would lead if Z became z. E1h must stay above D0h; folded like a
    // letter it would be C1h and come first. z and Z are equal and keep their input order.
    Directory(name("{") + name("\xE1") + name("z") + name("\xD0") + name("`") + name("Z") +
              name("y"));
    SortOn(1);
    ASSERT_EQ(Run().exit_code, 0);
    EXPECT_EQ(DirectoryBytes(), name("y") + name("z") + name("Z") + name("`") + name("{") +
                                    name("\xD0") + name("\xE1"))
        << "after \"" << prefix << "\"";
  }
}

// Against a plain byte-by-byte stable sort, on every field: keys that differ only in the first,
// the eighth, the ninth or the last byte of the field, in case alone, in bytes next to the
// letters, above 127 and zero, and many equal keys whose records must keep their order.
TEST_F(Sort, EveryFieldSortsAsAPlainStableSortOfItsBytes) {
  const std::string tricky = std::string("aAzZ`{@[ \x82\xE1\xFF") + '\0';
  std::uint32_t seed = 26;
  const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  const auto value = [&](std::size_t width) {
    std::string v(width, 'm');
    for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, width - 1})
      if (at < width && next() % 2) v[at] = tricky[next() % tricky.size()];
    return v;
  };
  std::vector<std::string> records;
  for (int i = 0; i < 300; ++i) {
    std::string r;
    for (int f = 1; f <= phone::kFieldCount; ++f)
      r += value(phone::SpanOf(static_cast<phone::Field>(f)).width);
    records.push_back(r);
  }
  for (int f = 1; f <= phone::kFieldCount; ++f) {
    const auto folded = [&](const std::string& r) {
      return kit::UpperAscii(phone::FieldIn(r, static_cast<phone::Field>(f)));
    };
    std::vector<std::string> expected = records;
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      const std::string x = folded(a), y = folded(b);
      return std::lexicographical_compare(
          x.begin(), x.end(), y.begin(), y.end(), [](char c, char d) {
            return static_cast<unsigned char>(c) < static_cast<unsigned char>(d);
          });
    });
    std::string bytes, sorted;
    for (const auto& r : records) bytes += r;
    for (const auto& r : expected) sorted += r;
    Directory(bytes);
    SortOn(f);
    ASSERT_EQ(Run().exit_code, 0);
    EXPECT_EQ(DirectoryBytes(), sorted) << "field " << f;
  }
}

TEST_F(Sort, TheMenuShowsTheFieldsWithThePointerOnTheFirst) {
  Directory(NumberedDirectory(3));
  Text("S");
  RunUntilIdle();
  EXPECT_EQ(host::ScreenRowCp437(machine_, 4).substr(23, 16),
            "\xC9\xCD\xCD" + std::string(10, '\xCD') + "\xCD\xCD\xBB");
  EXPECT_EQ(host::ScreenRowCp437(machine_, 5).substr(23, 16), "\xBA\xB0 \x10 Name    \x11 \xBA");
  // The fields fill rows 5 to 10, so Quit is the seventh item, on row 11.
  EXPECT_EQ(host::ScreenRowCp437(machine_, 11).substr(23, 16), "\xBA\xB0   Quit      \xBA");
  EXPECT_EQ(Attr(5, 28), 0x70);
  EXPECT_EQ(Attr(3, 36), 0x10);
}

TEST_F(Sort, AClickOnTheFourthItemSortsOnTheState) {
  Directory(Record("one", "", "", "CC") + Record("two", "", "", "AA") +
            Record("three", "", "", "BB"));
  Text("S");
  // Down puts the pointer on the second item first, so the result shows whether the click on row 8
  // decides. The addresses are all blank, and a sort on them would leave the order as it was.
  Keys({kDown});
  Click(8, 25);
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), Record("two", "", "", "AA") + Record("three", "", "", "BB") +
                                  Record("one", "", "", "CC"));
}

TEST_F(Sort, EscOrQuitInTheMenuAndASingleEntryLeaveTheFileAlone) {
  const std::string unsorted = Record("b") + Record("a");
  for (int quit_way = 0; quit_way < 2; ++quit_way) {
    Directory(unsorted);
    Text("S");
    if (quit_way == 0)
      Keys({kEsc});
    else
      Keys({pc::key::kUp, kEnter});
    // The first way out closes the sort menu alone; this Esc ends the program.
    Keys({kEsc});
    EXPECT_EQ(Run().exit_code, 0);
    EXPECT_EQ(DirectoryBytes(), unsorted);
  }
  Directory(Record("b"));
  SortOn(1);
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), Record("b"));
  // Even a sort with nothing to move must leave no work file behind.
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

}  // namespace
}  // namespace phone_test
