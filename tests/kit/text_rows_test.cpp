// SPDX-License-Identifier: MIT
// The text editor's screen routines: rows of text, scrolling, the key peek, the press counts.
#include "kit/region/text_rows.h"

#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/dosfile/dosfile.h"
#include "kit/mouse/mouse.h"
#include "tests/support/machine.h"

namespace {

using host::ScreenAttr;
using host::ScreenRow;
using tavo_test::TestMachine;

// Row r holds its letter from column 1 to 80 in colour r.
void Letters(TestMachine& t) {
  // Colours start again after 15: row 16 has colour 0 and row 18 colour 2. The checks below
  // therefore use the remainder by 16.
  for (int r = 1; r <= 25; ++r) {
    kit::Locate(t.k, r, 1);
    kit::SetColour(t.k, r % 16, 0);
    kit::PutText(t.k, std::string(80, static_cast<char>('A' + r - 1)));
  }
}

TEST(TextRows, PrintLinesCutsPadsAndCanKeepColours) {
  TestMachine t;
  Letters(t);
  kit::Locate(t.k, 18, 3);
  const std::vector<std::string> texts{"abcdef", "ab", ""};
  // Each text is cut from its third character to a width of three: "abcdef" gives "cde". "ab" has
  // nothing left there and the last text is empty, so both print three blanks. The rows go down
  // from the cursor, each starting at its column.
  kit::PrintLines(t.k, texts, 3, 3, 0x70);
  EXPECT_EQ(ScreenRow(t.machine, 18).substr(0, 7), "RRcdeRR");
  EXPECT_EQ(ScreenRow(t.machine, 19).substr(0, 7), "SS   SS");  // shorter than the start column
  EXPECT_EQ(ScreenRow(t.machine, 20).substr(0, 7), "TT   TT");
  EXPECT_EQ(ScreenAttr(t.machine, 19, 3), 0x70);
  // The machine counts rows from 0, so 17 is still row 18.
  EXPECT_EQ(t.machine.Video().GetCursorPosition(0).row, 17);  // the cursor stays

  kit::Locate(t.k, 21, 1);
  // Four characters from the first, in one row only. The "U" after them and the row's colour 5
  // have to stay.
  kit::PrintLines(t.k, std::span(texts).first(1), 1, 4, kit::kKeepColours);
  EXPECT_EQ(ScreenRow(t.machine, 21).substr(0, 5), "abcdU");
  EXPECT_EQ(ScreenAttr(t.machine, 21, 1), 21 % 16);
}

TEST(TextRows, PutTextAtLeavesTheCursor) {
  TestMachine t;
  kit::Locate(t.k, 1, 1);
  kit::PutTextAt(t.k, "note", 5, 10, 0x1F);
  EXPECT_EQ(ScreenRow(t.machine, 5).substr(9, 4), "note");
  EXPECT_EQ(ScreenAttr(t.machine, 5, 12), 0x1F);
  EXPECT_EQ(t.machine.Video().GetCursorPosition(0).row, 0);
}

TEST(TextRows, ScrollsMoveCellsAndBlankOnlyCharacters) {
  TestMachine t;
  Letters(t);
  // Rows 18 to 22 move up by one, but only in columns 3 to 78; the two columns at either edge keep
  // their letters.
  kit::ScrollUp(t.k, 18, 3, 22, 78, 1, kit::kActivePage);
  EXPECT_EQ(ScreenRow(t.machine, 18).substr(0, 4), "RRSS");
  EXPECT_EQ(ScreenAttr(t.machine, 18, 3), 19 % 16);  // the moved cell keeps its colour
  EXPECT_EQ(ScreenRow(t.machine, 22), "VV" + std::string(76, ' ') + "VV");
  EXPECT_EQ(ScreenAttr(t.machine, 22, 3), 22 % 16);  // the old colours stay

  // With three rows and a distance of two, only the old row 1 survives, now on row 3.
  kit::ScrollDown(t.k, 1, 1, 3, 80, 2, kit::kActivePage);
  EXPECT_EQ(ScreenRow(t.machine, 1), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(t.machine, 2), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(t.machine, 3), std::string(80, 'A'));

  kit::Locate(t.k, 10, 1);
  kit::PutText(t.k, "0123456789");
  // Only columns 1 to 10 move: "012" drops out on the left, three blanks come in on the right, and
  // the "J" in column 11 stays.
  kit::ScrollLeft(t.k, 10, 1, 10, 10, 3, 0);
  EXPECT_EQ(ScreenRow(t.machine, 10).substr(0, 11), "3456789   J");
  kit::ScrollRight(t.k, 10, 1, 10, 10, 2, 0);
  EXPECT_EQ(ScreenRow(t.machine, 10).substr(0, 11), "  3456789 J");
  // A distance of 0 must change nothing, unlike the BIOS scroll call, where 0 clears the whole
  // window.
  kit::ScrollRight(t.k, 10, 1, 10, 10, 0, 0);
  EXPECT_EQ(ScreenRow(t.machine, 10).substr(0, 11), "  3456789 J");
}

TEST(TextRows, KeyPeekLeavesTheKeyWaiting) {
  TestMachine t;
  EXPECT_EQ(kit::KeyPeek(t.k), 0);
  t.machine.HostKey(pc::key::kUp);
  // A key without a character is reported as its negated scan code, 72 for the up arrow. That
  // keeps it apart from characters, which are positive, and from 0 for no key.
  EXPECT_EQ(kit::KeyPeek(t.k), -72);
  // The key is still there after the peek. Taking it also empties the queue, so the next peek sees
  // the 'a'.
  EXPECT_EQ(kit::PollKey(t.k), kit::KeyText(pc::key::kUp));
  t.machine.HostKey({'a', 0x1E});
  EXPECT_EQ(kit::KeyPeek(t.k), 'a');
}

TEST(TextRows, PressCountsAndMachineFacts) {
  TestMachine t;
  kit::MouseInit(t.k);
  t.machine.HostMouse(3, 5, 1);
  // The button is up again before anything is read, so only the driver's count can still tell of
  // the press.
  t.machine.HostMouse(3, 5, 0);
  kit::MouseRaw(t.k);
  kit::MouseRaw(t.k);
  const kit::MousePressCount p = kit::MousePresses(t.k, 1);
  EXPECT_EQ(p.presses, 1);
  // The place of the press comes in pixels: column 5 is (5 - 1) * 8 = 32 and row 3 is 16.
  EXPECT_EQ(p.x_px, 32);
  EXPECT_EQ(p.y_px, 16);
  // Asking for the count also clears it.
  EXPECT_EQ(kit::MousePresses(t.k, 1).presses, 0);

  TestMachine none(pc::MachineOptions{.mouse_driver = false});
  kit::MouseInit(none.k);
  EXPECT_EQ(kit::MousePresses(none.k, 1).presses, 0);

  const kit::VideoModeFacts v = kit::VideoMode(t.k);
  EXPECT_EQ(v.rows, 25);
  EXPECT_EQ(v.columns, 80);
  EXPECT_EQ(v.page, 0);
  EXPECT_GT(kit::DosVersion(t.k), 300);
}

}  // namespace
