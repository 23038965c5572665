// SPDX-License-Identifier: MIT
// The frame and the option menu: the screen, the keys with their wrap, and the mouse.
#include "tests/pageedit/pageedit_fixture.h"

namespace pageedit_test {
namespace {

// Checks the editor's frame and option menu cell by cell, then moves the highlight by key and runs
// or misses items by mouse. The fixture writes a page without entries before each test, so the
// program goes straight to the menu. Tests queue input, run the program and read the screen that
// the run leaves behind. Whole rows are compared as UTF-8 text, while cell ranges are compared as
// CP437 with one byte per column.
std::string Rep(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class Menu : public PageEditorTest {
 protected:
  Menu() { FullPage("Office", "", 0); }
  // The row whose item shows the highlight (0 on 7), 0 for none.
  int Highlighted() {
    // The seven items lie on rows 11 to 17, so row 13 is item 3. Column 21 is the blank before an
    // item's text and takes the item's colour.
    for (int row = 11; row <= 17; ++row)
      if (Attr(row, 21) == 0x70) return row - 10;
    return 0;
  }
};

TEST_F(Menu, ShowsTheFrameAndTheMenuBox) {
  RunUntilIdle();
  const std::string shade = "░";
  EXPECT_EQ(Row(1), Rep(shade, 80));
  EXPECT_EQ(Row(2), Rep(shade, 2) + " ╔" + Rep("═", 70) + "╗ " + Rep(shade, 4));
  EXPECT_EQ(Row(3).substr(Row(3).find("tavorilo")),
            "tavorilo PLUS (TM) v6.0    Editing Office Page." + std::string(16, ' ') + "║ " +
                Rep(shade, 4));
  EXPECT_EQ(Row(8), Rep(shade, 16) + " ╔══" + Rep("═", 38) + "══╗ " + Rep(shade, 18));
  EXPECT_EQ(Row(10), Rep(shade, 16) + " ╟──" + Rep("─", 38) + "──╢ " + Rep(shade, 18));
  // The menu box: its title, the seven items with the pointers at the first, the quit line.
  EXPECT_EQ(Region(8, 17, 20, 62),
            " ╔══════════════════════════════════════════╗ \n"
            " ║        Choose From Options Below         ║ \n"
            " ╟──────────────────────────────────────────╢ \n"
            " ║ ► Add/Edit applications on this page.. ◄ ║ \n"
            " ║   Delete an application on this page..   ║ \n"
            " ║   List all applications on this page..   ║ \n"
            " ║   Change the title to this page.......   ║ \n"
            " ║   Print all applications on this page.   ║ \n"
            " ║   Delete this page of applications....   ║ \n"
            " ║   Password protection for this page...   ║ \n"
            " ╟──────────────────────────────────────────╢ \n"
            " ║               (ESC)  Quit                ║ \n"
            " ╚══════════════════════════════════════════╝ \n");
  EXPECT_EQ(Row(24), std::string(80, '-'));
  EXPECT_EQ(Row(25), std::string(8, ' ') +
                         "Use up or down arrow keys to highlight. Press <ENTER> to Select." +
                         std::string(8, ' '));
  // Colours: the title box frame in slot 6 (4), the background in slot 10 (9), the shadow
  // below the menu in slot 12 (1), the highlighted item in 0 on 7, the status bar in 0 on 3.
  EXPECT_EQ(Attr(2, 4), 0x04);
  EXPECT_EQ(Attr(1, 1), 0x09);
  EXPECT_EQ(Attr(21, 30), 0x01);
  EXPECT_EQ(Attr(11, 21), 0x70);
  EXPECT_EQ(Attr(12, 21), 0x07);
  EXPECT_EQ(Attr(25, 9), 0x30);
  EXPECT_EQ(Attr(19, 35), 0x06);  // "ESC" in slot 11
}

struct MoveCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  int highlighted;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};
class MenuMoves : public Menu, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MenuMoves, MoveTheHighlightWithWrap) {
  // Sent without waiting, unlike Keys(): no key here opens another screen.
  for (pc::KeyCode k : GetParam().keys) frontend.Key(k);
  RunUntilIdle();
  EXPECT_EQ(Highlighted(), GetParam().highlighted);
}

constexpr pc::KeyCode kH{'H', 0x23}, kP{'P', 0x19};
INSTANTIATE_TEST_SUITE_P(Keys, MenuMoves,
                         ::testing::Values(MoveCase{"UpOnTheFirstWraps", {kUp}, 7},
                                           MoveCase{"DownOnTheLastWraps", {kUp, kDown}, 1},
                                           MoveCase{"LetterPMovesDown", {kP, kP}, 3},
                                           MoveCase{"LetterHMovesUp", {kH}, 7},
                                           MoveCase{
                                               "OtherKeysDoNothing", {pc::key::Letter('x')}, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Menu, EscEndsWithoutClearingTheScreen) {
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(Cells(9, 26, 52), " Choose From Options Below ");
  EXPECT_FALSE(machine_.View().pointer_visible);
}

TEST_F(Menu, AClickOnTheQuitLineEnds) {
  // The text ends in column 44, so this click lands right of it: the line counts, not just the
  // words.
  Click(19, 50);
  EXPECT_EQ(Run().exit_code, 0);
}

TEST_F(Menu, AClickBesideTheItemsRunsNothing) {
  Click(10, 30);  // the separator
  Click(5, 70);   // outside the box
  RunUntilIdle();
  EXPECT_EQ(Cells(9, 26, 52), " Choose From Options Below ");
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(PageBytes(), "\"Office\"\r\n" + FreeLines(20));
}

TEST_F(Menu, AClickOnAnItemRunsIt) {
  // Row 13 is item 3. The click alone runs it, without Enter, and the listing's frame in row 1
  // proves it.
  Click(13, 25);  // List all applications
  RunUntilIdle();
  EXPECT_EQ(Row(1), "╔" + Rep("═", 78) + "╗");
}

TEST_F(Menu, MonochromeConfigurationUsesTheMonochromeValues) {
  // Replaces the COLOR configuration from the fixture's constructor; this works because the file
  // is read during the run.
  tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nB&W\r\n0\r\n");
  RunUntilIdle();
  EXPECT_EQ(Attr(1, 1), 0x07);
  EXPECT_EQ(Attr(25, 9), 0x70);
}

}  // namespace
}  // namespace pageedit_test
