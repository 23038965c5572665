// SPDX-License-Identifier: MIT
#include "kit/console/screen.h"

#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "kit/console/keyboard.h"
#include "tests/support/machine.h"

namespace {

using host::ScreenAttr;
using host::ScreenRow;
using tavo_test::TestMachine;

// Checks text output, the cursor, the text window and keyboard input by comparing the emulated
// screen with what was printed. Output goes through the context's current colour, cursor and
// window, so the tests set these first and then read rows, attributes and the cursor back. Rows
// and columns count from 1, while the strings from ScreenRow are indexed from 0. The keyboard
// tests queue their keys before they call the function that reads them.
TEST(Screen, ColourAttributes) {
  TestMachine t;
  kit::SetColour(t.k, 14, 1);
  // The background goes into the high four bits: 1 * 16 + 14 = 0x1E. Blinking, as in the next
  // call, sets the top bit: 0x80 + 0x10 + 0x0F = 0x9F.
  EXPECT_EQ(kit::CurrentAttribute(t.k), 0x1E);
  kit::SetColour(t.k, 31, 1);  // 15 + 16: blinking bright white
  EXPECT_EQ(kit::CurrentAttribute(t.k), 0x9F);
  kit::SetColour(t.k, 0);  // the background stays
  EXPECT_EQ(kit::CurrentAttribute(t.k), 0x10);
}

TEST(Screen, PrintingMovesTheCursorAndWrapsLate) {
  TestMachine t;
  kit::Locate(t.k, 3, 78);
  kit::PutText(t.k, "abc");
  EXPECT_EQ(ScreenRow(t.machine, 3).substr(77), "abc");
  EXPECT_EQ(kit::CursorRow(t.k), 3);  // column 80 filled: the wrap waits for more output
  kit::PutText(t.k, "d");
  EXPECT_EQ(ScreenRow(t.machine, 4)[0], 'd');
  EXPECT_EQ(kit::CursorColumn(t.k), 2);
}

TEST(Screen, FillingTheLastRowDoesNotScroll) {
  TestMachine t;
  kit::Locate(t.k, 1, 1);
  kit::PutText(t.k, "top");
  kit::Locate(t.k, 25, 1);
  // Eighty characters fill the last row to its end. As the wrap waits for more output, nothing
  // scrolls and "top" stays on row 1.
  kit::PutText(t.k, std::string(80, '='));
  EXPECT_EQ(ScreenRow(t.machine, 1).substr(0, 3), "top");
  EXPECT_EQ(ScreenRow(t.machine, 25), std::string(80, '='));
}

TEST(Screen, LineEndsScrollOnlyTheTextWindow) {
  TestMachine t;
  for (int r = 1; r <= 25; ++r) {
    kit::Locate(t.k, r, 1);
    kit::PutText(t.k, "row" + std::to_string(r));
  }
  kit::SetTextWindow(t.k, 5, 10);
  kit::Locate(t.k, 10, 1);
  // Set before the line end, because the row that scrolls in takes the current colour, 7 on 4, or
  // 0x47.
  kit::SetColour(t.k, 7, 4);
  // The "!" replaces the "r" of "row10", then the line end moves rows 6 to 10 up by one. Rows 4
  // and 11 lie outside the window and must not move.
  kit::PutLine(t.k, "!");
  EXPECT_EQ(ScreenRow(t.machine, 4).substr(0, 4), "row4");
  EXPECT_EQ(ScreenRow(t.machine, 5).substr(0, 4), "row6");
  EXPECT_EQ(ScreenRow(t.machine, 9).substr(0, 5), "!ow10");
  EXPECT_EQ(ScreenRow(t.machine, 10), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(t.machine, 10, 1), 0x47);
  EXPECT_EQ(ScreenRow(t.machine, 11).substr(0, 5), "row11");
  EXPECT_EQ(kit::CursorRow(t.k), 10);
}

// One call that runs past column 80 on the window's last row scrolls the window and goes on
// at the start of that row.
TEST(Screen, OneTextWrapsAndScrollsTheWindowMidway) {
  TestMachine t;
  kit::Locate(t.k, 9, 1);
  kit::PutText(t.k, "above");
  kit::SetTextWindow(t.k, 5, 10);
  kit::Locate(t.k, 10, 76);
  // "12345" fills columns 76 to 80. The "6" then forces the scroll, which carries these five up to
  // row 9 and leaves row 10 blank for the rest.
  kit::PutText(t.k, "12345678");
  EXPECT_EQ(ScreenRow(t.machine, 8).substr(0, 5), "above");
  EXPECT_EQ(ScreenRow(t.machine, 9).substr(75), "12345");
  EXPECT_EQ(ScreenRow(t.machine, 10).substr(0, 4), "678 ");
  EXPECT_EQ(kit::CursorRow(t.k), 10);
  EXPECT_EQ(kit::CursorColumn(t.k), 4);
}

TEST(Screen, ClearWindowUsesTheBackgroundAndHomesTheCursor) {
  TestMachine t;
  kit::SetColour(t.k, 15, 1);
  kit::SetTextWindow(t.k, 3, 4);
  kit::ClearWindow(t.k);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 40), 0x1F);
  // Row 5 is just below the window and keeps the attribute it had at the start.
  EXPECT_EQ(ScreenAttr(t.machine, 5, 40), 0x07);
  EXPECT_EQ(kit::CursorRow(t.k), 3);
  EXPECT_EQ(kit::CursorColumn(t.k), 1);
}

TEST(Screen, ZonesAreFourteenColumnsApart) {
  TestMachine t;
  kit::Locate(t.k, 1, 1);
  // Zones start at columns 1, 15 and 29, so "b" and "c" land at string indexes 14 and 28.
  kit::PutZoned(t.k, "a");
  kit::PutZoned(t.k, "b");
  kit::PutText(t.k, "c");
  EXPECT_EQ(ScreenRow(t.machine, 1).substr(0, 30), "a             b             c ");
}

TEST(Screen, LocateKeepsOmittedValuesAndHidesTheCursor) {
  TestMachine t;
  kit::Locate(t.k, 7, 9, 1, 6, 7);
  kit::Locate(t.k, {}, 20);
  EXPECT_EQ(kit::CursorRow(t.k), 7);
  EXPECT_EQ(kit::CursorColumn(t.k), 20);
  kit::Locate(t.k, {}, {}, 0);
  EXPECT_FALSE(t.machine.View().cursor_visible);
  kit::Locate(t.k, {}, {}, 1);
  EXPECT_TRUE(t.machine.View().cursor_visible);
  // Hiding the cursor must not lose the shape 6 to 7 given in the first call.
  EXPECT_EQ(t.machine.Video().GetCursorShape(), (pc::CursorShape{6, 7}));
}

TEST(Screen, PutFormattedAndReadCell) {
  TestMachine t;
  kit::Locate(t.k, 2, 1);
  // The nearest double to 3.005 lies just below it, so two decimals give 3.00. The picture is
  // eight wide, with the minus in its last place.
  kit::PutFormatted(t.k, -3.005, "####.##+");
  EXPECT_EQ(ScreenRow(t.machine, 2).substr(0, 8), "   3.00-");
  EXPECT_EQ(kit::ReadCell(t.k, 2, 4), '3');
}

TEST(Keyboard, PollKeyGivesExtendedKeysAsZeroAndScan) {
  TestMachine t;
  t.frontend.Key(pc::key::F(1)).Type("a");
  std::string first;
  // PollKey doesn't wait and returns an empty string while no key is ready, so the test asks until
  // the first one arrives.
  while ((first = kit::PollKey(t.k)).empty()) {
  }
  // F1 has scan code 59, which is ';'. The length is given because the leading zero byte would
  // otherwise end the string at once.
  EXPECT_EQ(first, std::string("\0;", 2));
  EXPECT_EQ(kit::WaitKey(t.k), "a");
}

TEST(Keyboard, ReadLineEchoesAndEditsWithBackspace) {
  TestMachine t;
  // Backspace takes the "x" back, so the line reads "125" by the time Enter ends it.
  t.frontend.Type("12x").Key(pc::key::kBackspace).Type("5").Key(pc::key::kEnter);
  kit::Locate(t.k, 4, 1);
  EXPECT_DOUBLE_EQ(kit::ReadNumber(t.k, "Amount? "), 125);
  EXPECT_EQ(ScreenRow(t.machine, 4).substr(0, 11), "Amount? 125");
  EXPECT_EQ(kit::CursorRow(t.k), 5);
}

TEST(Keyboard, ReadLineWithRoomRefusesFurtherCharactersWithABeep) {
  TestMachine t;
  // With room for three, "d" is refused. Backspace then removes "c", "x" takes its place, and "y"
  // is refused in turn. The prompt "[" doesn't count towards the three.
  t.frontend.Type("abcd").Key(pc::key::kBackspace).Type("xy").Key(pc::key::kEnter);
  kit::Locate(t.k, 4, 1);
  EXPECT_EQ(kit::ReadLine(t.k, "[", 3), "abx");
  EXPECT_EQ(ScreenRow(t.machine, 4).substr(0, 5), "[abx ");
  EXPECT_EQ(t.frontend.Beeps(), 2);  // "d" and "y"
}

}  // namespace
