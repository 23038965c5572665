// SPDX-License-Identifier: MIT
// The main screen as a user sees it: the frame, the list rows and their colours, the highlight,
// navigation at both ends, clicks, and leaving.
#include <unistd.h>

#include <tuple>
#include <vector>

#include "kit/console/data_lock.h"
#include "tests/phone/phone_fixture.h"

namespace phone_test {
namespace {

using pc::key::kDown;
using pc::key::kEsc;
using pc::key::kPgDn;
using pc::key::kPgUp;
using pc::key::kUp;

// Repeats a string, not a char, because the frame glyphs take several bytes in UTF-8. A count of
// zero gives the empty string.
std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A list row holding the entry "Name nn" of NumberedDirectory.
std::string EntryRow(int n) {
  // The leading zero keeps each field at a fixed width: 7 gives "Name 07", "10007" and "555-0107".
  // The padding fits numbers up to 99; a third digit would push the row past 80 cells.
  const std::string d = (n < 10 ? "0" : "") + std::to_string(n);
  return "║Name " + d + "             │" + d + " Main St          │Town " + d + "     │ST│100" + d +
         "│555-01" + d + "      ║";
}
// The columns are 20, 20, 12, 2, 5 and 14 cells wide, which with seven bars makes 80. The text and
// its blanks fill the address column, cells 23 to 42, exactly.
const std::string kBottomRow = "║" + Rep("░", 20) + "│  (bottom of file)  │" + Rep("░", 12) + "│" +
                               Rep("░", 2) + "│" + Rep("░", 5) + "│" + Rep("░", 14) + "║";
// Differs from the bottom-of-file row in the address column alone, so comparing whole rows tells
// the end marker from the unused rows below it.
const std::string kShadedRow = "║" + Rep("░", 20) + "│" + Rep("▒", 20) + "│" + Rep("░", 12) + "│" +
                               Rep("░", 2) + "│" + Rep("░", 5) + "│" + Rep("░", 14) + "║";

TEST_F(PhoneTest, FiveEntriesShowTheFrameRowsAndTheBottomOfFileRowInColour) {
  Directory(NumberedDirectory(5));
  RunUntilIdle();
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(2), "╔" + Rep("═", 78) + "╗");
  EXPECT_EQ(Row(3),
            "║(ESC)  (I)nsert (C)hange (D)elete (S)ort (L)ocate (P)rint Up Dn PgUp PgDn     ║");
  EXPECT_EQ(Row(4), "╟" + Rep("─", 20) + "┬" + Rep("─", 20) + "┬" + Rep("─", 12) + "┬──┬─────┬" +
                        Rep("─", 14) + "╢");
  EXPECT_EQ(Row(5),
            "║        Name        │       Address      │    City    │St│ Zip │    Phone     ║");
  EXPECT_EQ(Row(6), "╟" + Rep("─", 20) + "┼" + Rep("─", 20) + "┼" + Rep("─", 12) + "┼──┼─────┼" +
                        Rep("─", 14) + "╢");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Row(6 + i), EntryRow(i));
  EXPECT_EQ(Row(12), kBottomRow);
  for (int row = 13; row <= 19; ++row) EXPECT_EQ(Row(row), kShadedRow) << row;
  EXPECT_EQ(Row(20), "╚" + Rep("═", 20) + "╧" + Rep("═", 20) + "╧" + Rep("═", 12) + "╧══╧═════╧" +
                         Rep("═", 14) + "╝");
  EXPECT_EQ(Row(21), std::string(80, ' '));
  EXPECT_EQ(Row(22),
            "Highlight Desired Number and Press [F1] to Dial.  Press [F2] to Set Modem Parms.");
  EXPECT_EQ(Row(24), "║            tavorilo PLUS (TM) v6.0           Phone Book/Dialer Module" +
                         std::string(8, ' ') + "║");

  // Slots 12 (frame, shading), 11 (key letters), 8 (heads, F1), 13 (help), 10 (bottom box).
  EXPECT_EQ(Attr(2, 1), 0x01);
  EXPECT_EQ(Attr(3, 2), 0x07);
  EXPECT_EQ(Attr(3, 3), 0x06);
  EXPECT_EQ(Attr(3, 60), 0x06);
  EXPECT_EQ(Attr(5, 9), 0x01);
  EXPECT_TRUE(AttrRun(5, 10, 13, 0x0B));
  EXPECT_TRUE(AttrRun(7, 2, 21, 0x07));
  // The highlight covers the 20 cells of "(bottom of file)" only.
  EXPECT_EQ(Attr(12, 22), 0x01);
  EXPECT_TRUE(AttrRun(12, 23, 42, 0x70));
  EXPECT_EQ(Attr(12, 2), 0x01);
  EXPECT_TRUE(AttrRun(13, 23, 42, 0x01));
  // The help line in slot 13 with its key names in slot 8; the bottom box in slot 10 and in it
  // "tavorilo " and " v6.0" in 7 on 0, "PLUS " in slot 3, "(TM)" in slot 11, the name in slot 7.
  EXPECT_EQ(AttrMap(22, 1, 22, 80, {{'h', 0x03}, {'k', 0x0B}}),
            "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhkkhhhhhhhhhhhhhhhhhhhkkhhhhhhhhhhhhhhhhhhhhh\n");
  EXPECT_EQ(Attr(23, 1), 0x09);
  EXPECT_EQ(AttrMap(24, 14, 24, 71, {{'w', 0x07}, {'p', 0x0F}, {'t', 0x06}, {'m', 0x0C}}),
            "wwwwwwwwwpppppttttwwwwwwwwwwmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm\n");
}

// The rows checked are ones that show several colours in the colour test, so a slot that kept its
// colour value would break the run of 0x07. The highlight is 0x70 in both modes.
TEST_F(PhoneTest, MonochromeTakesTheMonochromeValueOfEverySlot) {
  Config(true);
  Directory(NumberedDirectory(5));
  RunUntilIdle();
  for (int row : {2, 5, 13, 22, 24}) EXPECT_TRUE(AttrRun(row, 1, 80, 0x07)) << row;
  EXPECT_TRUE(AttrRun(12, 23, 42, 0x70));
}

TEST_F(PhoneTest, AMissingDirectoryIsSeeded) {
  RunUntilIdle();
  // The seed is one record of 73 bytes, the sum of the six column widths, with no line end after
  // it. Comparing the whole file also rules out a second record.
  EXPECT_EQ(DirectoryBytes(),
            "Qelvor Systems      PO Box 907          Marrowdale  ZZ99999"
            "1(555)555-0199");
  EXPECT_EQ(Row(7),
            "║Qelvor Systems      │PO Box 907          │Marrowdale  │ZZ│99999│1(555)555-0199║");
  EXPECT_EQ(Row(8), kBottomRow);
}

TEST_F(PhoneTest, WhileAnotherProgramHoldsTheDirectoryTheRunEndsNamingItAndWritesNothing) {
  Directory(Record("Ann"));
  // This very process holds the lock, which is why the expected report carries getpid(). It has to
  // be taken before Run and still be held while Run tries to open the directory.
  const kit::DataLock other = kit::DataLock::Take("DIALER.DAT");
  const kit::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.report,
            "DIALER.DAT is in use by another program (pid " + std::to_string(::getpid()) + ")");
  EXPECT_EQ(DirectoryBytes(), Record("Ann"));
}

TEST_F(PhoneTest, TwentyFourEntriesShowTheLastTwelve) {
  Directory(NumberedDirectory(24));
  RunUntilIdle();
  // The first view ends with the bottom-of-file row, leaving 12 rows for entries. With 24 entries
  // the top one is 13, so entry 13 is on row 7 and entry 24 on row 18.
  for (int i = 13; i <= 24; ++i) EXPECT_EQ(Row(i - 6), EntryRow(i));
  EXPECT_EQ(Row(19), kBottomRow);
}

TEST_F(PhoneTest, ThirtyEntriesPageUpKeepsTheHighlightOnRowThirteen) {
  Directory(NumberedDirectory(30));
  Keys({kPgUp});
  RunUntilIdle();
  // PgUp moves by 12, one less than the list's height: the top goes from 19 to 7, and entry 19
  // moves from the first list row to the last. Entry and row numbers therefore happen to agree
  // here.
  for (int i = 7; i <= 19; ++i) EXPECT_EQ(Row(i), EntryRow(i)) << i;
  EXPECT_TRUE(AttrRun(19, 2, 21, 0x70));
  EXPECT_EQ(frontend.Beeps(), 0);
}

// One key sequence and the state it must end in. The beeps are the total for the run, so a wrong
// beep on the way counts too.
struct Moves {
  const char* name;
  std::vector<pc::KeyCode> keys;
  int first_entry;      // on list row 1
  int highlighted_row;  // screen row
  int beeps;
};

class Navigation : public PhoneTest, public ::testing::WithParamInterface<Moves> {};

// PgUp stops at entry 1: the top goes 19, 7, 1, and only a third PgUp moves the highlight to row
// 7. In the scrolling case the top is 7 after PgUp; twelve Ups take the highlight from row 19 to
// row 7, and the thirteenth brings entry 6 into view.
TEST_P(Navigation, MovesTheHighlightOrBeeps) {
  Directory(NumberedDirectory(30));
  for (pc::KeyCode k : GetParam().keys) Keys({k});
  RunUntilIdle();
  EXPECT_EQ(Row(7), EntryRow(GetParam().first_entry));
  // Column 30 is in the address cells, which are highlighted on an entry and on the bottom-of-file
  // row alike, so one probe serves both.
  EXPECT_EQ(Attr(GetParam().highlighted_row, 30), 0x70);
  EXPECT_EQ(frontend.Beeps(), GetParam().beeps);
}

// 30 entries start at entry 19 with the highlight on the bottom-of-file row (screen row 19).
INSTANTIATE_TEST_SUITE_P(
    ThirtyEntries, Navigation,
    ::testing::Values(Moves{"DownOnBottomRowBeeps", {kDown}, 19, 19, 1},
                      Moves{"PgDnOnLastPageBeeps", {kPgDn}, 19, 19, 1},
                      Moves{"PgDnFromAnEntryJumpsToBottom", {kUp, kUp, kPgDn}, 19, 19, 0},
                      Moves{"SecondPgDnBeeps", {kUp, kPgDn, kPgDn}, 19, 19, 1},
                      Moves{"UpMovesOneRow", {kUp}, 19, 18, 0},
                      Moves{"PgUpTwiceReachesTheTop", {kPgUp, kPgUp}, 1, 19, 0},
                      Moves{"PgUpAtTheTopMovesToRowOne", {kPgUp, kPgUp, kPgUp}, 1, 7, 0},
                      Moves{"UpOnRowOneOfTheFirstPageBeeps", {kPgUp, kPgUp, kPgUp, kUp}, 1, 7, 1},
                      Moves{
                          "UpOnRowOneScrollsByOne",
                          {kPgUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp},
                          6,
                          7,
                          0}),
    [](const auto& info) { return std::string(info.param.name); });

// Six Ups sent in one write: the main screen's flush after each key drops none of the rest.
TEST_F(PhoneTest, SixUpsArrivingTogetherMoveSixRows) {
  Directory(NumberedDirectory(30));
  // The first wait lets the main screen come up before the burst, so that all six keys meet its
  // key loop together.
  frontend.Wait(kSettle).Burst(std::vector<pc::KeyCode>(6, kUp)).Wait(kSettle);
  RunUntilIdle();
  // Six rows up from row 19 is row 13. A dropped key would leave the highlight lower, and row 12
  // is checked against one move too many.
  EXPECT_EQ(Attr(13, 30), 0x70);
  EXPECT_NE(Attr(12, 30), 0x70);
  EXPECT_EQ(frontend.Beeps(), 0);
}

TEST_F(PhoneTest, DownOnRowThirteenScrollsOntoTheBottomOfFileRow) {
  Directory(NumberedDirectory(25));
  // Down scrolls from row 13 only when count - top = 12: from the start at top 14, PgUp twice
  // reaches top 1 and PgDn top 13, so entries 13 to 25 fill all 13 rows with the highlight on 13.
  Keys({kPgUp, kPgUp, kPgDn});
  // A fatal failure inside a helper returns only from the helper. The wrapper stops the test here,
  // before it compares rows of a screen that never settled.
  ASSERT_NO_FATAL_FAILURE(RunUntilIdle());
  ASSERT_EQ(Row(7), EntryRow(13));
  ASSERT_EQ(Row(19), EntryRow(25));
  // This run begins at the starting position again, so the route to top 13 is repeated. Down then
  // makes the top 14, entry 25 moves up to row 18, and row 19 is free for the bottom-of-file row.
  Keys({kPgUp, kPgUp, kPgDn, kDown});
  RunUntilIdle();
  EXPECT_EQ(Row(7), EntryRow(14));
  EXPECT_EQ(Row(18), EntryRow(25));
  EXPECT_EQ(Row(19), kBottomRow);
  EXPECT_TRUE(AttrRun(19, 23, 42, 0x70));
  EXPECT_EQ(frontend.Beeps(), 0);
}

TEST_F(PhoneTest, ClicksOnListRowsMoveTheHighlight) {
  Directory(NumberedDirectory(5));
  Click(9, 30);  // entry 3
  RunUntilIdle();
  EXPECT_TRUE(AttrRun(9, 2, 21, 0x70));
  EXPECT_TRUE(AttrRun(12, 23, 42, 0x07));
  // The highlight is first put on entry 3, because it starts on the bottom-of-file row and a click
  // that did nothing would otherwise pass.
  Click(9, 30);
  Click(16, 30);  // a shaded row: the bottom-of-file row
  RunUntilIdle();
  EXPECT_TRUE(AttrRun(12, 23, 42, 0x70));
  EXPECT_TRUE(AttrRun(9, 2, 21, 0x07));
}

TEST_F(PhoneTest, ScrollHotSpotsOnRowThree) {
  Directory(NumberedDirectory(30));
  Click(3, 66);  // PgUp
  RunUntilIdle();
  // Column 66 is the first letter of PgUp. The top moves from 19 to 7, as it does with the key.
  EXPECT_EQ(Row(7), EntryRow(7));
  EXPECT_EQ(Row(21), std::string(80, ' '));
}

// The edges of the hot spots on row 3's (ESC) and row 22's F1 and F2, which do not all end where
// their labels do. The highlight is on the bottom-of-file row, so F1 beeps.
enum class Outcome { kNothing, kLeaves, kBeeps, kModemBox };
struct HotSpotEdge {
  int row, column;
  Outcome outcome;
};

class HotSpotEdges : public PhoneTest, public ::testing::WithParamInterface<HotSpotEdge> {};

TEST_P(HotSpotEdges, ActOnTheirCellsOnly) {
  const HotSpotEdge& c = GetParam();
  Directory(NumberedDirectory(5));
  Click(c.row, c.column);
  // A click that leaves makes the run return, so its exit code can be checked. The other outcomes
  // stay in the program and are read from the idle screen.
  if (c.outcome == Outcome::kLeaves) {
    EXPECT_EQ(Run().exit_code, 0);
    return;
  }
  RunUntilIdle();
  EXPECT_EQ(frontend.Beeps(), c.outcome == Outcome::kBeeps ? 1 : 0);
  // The box's title covers row 7, which otherwise shows entry 1. Comparing two truth values also
  // fails a case in which the box opens unasked.
  EXPECT_EQ(Row(7).find("Edit Modem Parms.") != std::string::npos, c.outcome == Outcome::kModemBox);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, HotSpotEdges,
    ::testing::Values(HotSpotEdge{3, 1, Outcome::kNothing}, HotSpotEdge{3, 2, Outcome::kLeaves},
                      HotSpotEdge{3, 7, Outcome::kLeaves}, HotSpotEdge{3, 8, Outcome::kNothing},
                      HotSpotEdge{22, 36, Outcome::kNothing}, HotSpotEdge{22, 37, Outcome::kBeeps},
                      HotSpotEdge{22, 39, Outcome::kBeeps}, HotSpotEdge{22, 40, Outcome::kNothing},
                      HotSpotEdge{22, 56, Outcome::kNothing},
                      HotSpotEdge{22, 57, Outcome::kModemBox},
                      HotSpotEdge{22, 60, Outcome::kModemBox},
                      HotSpotEdge{22, 61, Outcome::kNothing}),
    [](const auto& info) {
      return "Row" + std::to_string(info.param.row) + "Column" + std::to_string(info.param.column);
    });

// At the main screen's wait after each kind of input, and at the delete prompt's, the pointer
// shows, shown once.
struct PointerCase {
  const char* name;
  std::vector<std::tuple<int, int, int>> clicks;  // row, column, buttons
  std::vector<pc::KeyCode> keys;                  // after the clicks
  friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
};
class PointerAfter : public PhoneTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerAfter, ShowsOnceAtTheNextWait) {
  Directory(NumberedDirectory(30));
  for (const auto& [row, column, buttons] : GetParam().clicks) Click(row, column, buttons);
  Keys(GetParam().keys);
  RunUntilIdle();
  EXPECT_EQ(Cells(22, 1, 9), "Highlight");
  EXPECT_TRUE(machine_.View().pointer_visible);
  EXPECT_EQ(machine_.Mouse().VisibleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PointerAfter,
    ::testing::Values(PointerCase{"AKey", {}, {kUp}}, PointerCase{"AClickOnARow", {{9, 30, 1}}, {}},
                      PointerCase{"AClickOnAScrollSpot", {{3, 66, 1}}, {}},
                      PointerCase{"ARightClick", {{9, 30, 2}}, {}},
                      PointerCase{"TheDeletePrompt", {{9, 30, 1}, {3, 28, 1}}, {}},
                      PointerCase{
                          "ADeletionRefused", {{9, 30, 1}, {3, 28, 1}}, {pc::key::Letter('N')}},
                      PointerCase{"AChange", {{9, 30, 1}, {3, 19, 1}}, {kEsc}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhoneTest, LowerCaseQAndTheEscHotSpotLeaveLikeEsc) {
  for (bool click : {false, true}) {
    // Written anew for each pass, so both ways of leaving start from the same bytes.
    Directory(NumberedDirectory(5));
    if (click)
      Click(3, 4);
    else
      Text("q");
    const kit::RunResult r = Run();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(Row(24), std::string(80, ' '));
    EXPECT_EQ(DirectoryBytes(), NumberedDirectory(5));
  }
}

TEST_F(PhoneTest, AWrongLaunchTokenIsRefusedAtOnce) {
  // Calls the program directly in order to pass its own token. A refusal still exits with 0, so
  // the message and the absence of a seeded DIALER.DAT are what show it.
  const kit::RunResult r = phone::Run(machine_, "WRONG");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(Row(1), "   This application is designed to run only with tavorilo PLUS v6.0" +
                        std::string(13, ' '));
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT"));
}

TEST_F(PhoneTestNoMouse, EscLeaves) {
  Directory(NumberedDirectory(5));
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
}

TEST_F(PhoneTestNoMouse, F1OnTheBottomOfFileRowBeeps) {
  Directory(NumberedDirectory(5));
  // The highlight starts on the bottom-of-file row, which has no number to dial. Esc follows so
  // that the run returns by itself.
  Keys({pc::key::F(1), kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(frontend.Beeps(), 1);
}

}  // namespace
}  // namespace phone_test
