// SPDX-License-Identifier: MIT
#include "kit/region/region.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"
#include "kit/console/screen.h"
#include "kit/mouse/mouse.h"
#include "tests/support/machine.h"

namespace {

using host::ScreenAttr;
using host::ScreenRow;
using tavo_test::TestMachine;

// Fills the screen with a pattern of characters and colours so that every cell differs.
void Pattern(TestMachine& t) {
  // The foreground stays within 1 to 7, so attribute 8 is free to mark painted cells in the paint
  // test.
  for (int r = 1; r <= 25; ++r) {
    kit::SetColour(t.k, r % 7 + 1, (r + 1) % 8);  // never 8 on 0
    kit::Locate(t.k, r, 1);
    std::string line;
    // The characters run from '!' to 'z' and never include a blank, so a blank found later must
    // have come from a fill. Each row starts seven characters further on than the row above.
    for (int c = 0; c < 80; ++c) line += static_cast<char>('!' + (r * 7 + c) % 90);
    kit::PutText(t.k, line);
  }
}

std::vector<std::uint16_t> Cells(TestMachine& t) {
  std::vector<std::uint16_t> out;
  const pc::ScreenView v = t.machine.View();
  // 25 rows of 80 cells, two bytes each: the character goes into the low byte and the attribute
  // into the high one, so 'A' in 0x1F becomes 0x1F41.
  for (int i = 0; i < 2000; ++i) out.push_back(v.cells[2 * i] | v.cells[2 * i + 1] << 8);
  return out;
}

TEST(Region, PaintKeepsCharactersAndRecolours) {
  TestMachine t;
  Pattern(t);
  const std::string row10 = ScreenRow(t.machine, 10);
  kit::PaintRegion(t.k, 7, 7, 19, 77, 8);
  EXPECT_EQ(ScreenRow(t.machine, 10), row10);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The corners belong to the region, so row 7, row 19, column 7 and column 77 must be painted
      // too.
      const bool inside = r >= 7 && r <= 19 && c >= 7 && c <= 77;
      if (inside)
        EXPECT_EQ(ScreenAttr(t.machine, r, c), 8) << r << "," << c;
      else
        EXPECT_NE(ScreenAttr(t.machine, r, c), 8) << r << "," << c;
    }
}

TEST(Region, FillWithAttributeOrKeepingColours) {
  TestMachine t;
  Pattern(t);
  const std::uint8_t old = ScreenAttr(t.machine, 3, 3);
  // Attribute 255 means that the colours stay and only the characters turn to blanks.
  kit::FillRegion(t.k, 2, 2, 4, 5, 255);
  EXPECT_EQ(ScreenRow(t.machine, 3).substr(1, 4), "    ");
  EXPECT_EQ(ScreenAttr(t.machine, 3, 3), old);
  kit::FillRegion(t.k, 2, 2, 4, 5, 0x4E);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 3), 0x4E);
  // Index 5 is column 6, the first one right of the region.
  EXPECT_NE(ScreenRow(t.machine, 3)[5], ' ');  // column 6 untouched
}

TEST(Region, SaveAndRestoreAreExact) {
  TestMachine t;
  Pattern(t);
  const std::vector<std::uint16_t> before = Cells(t);
  std::vector<std::uint16_t> buffer(2000);
  // The region takes 24 * 80 = 1920 of the 2000 words and leaves row 25 out.
  kit::SaveRegion(t.k, 1, 1, 24, 80, buffer);
  kit::FillRegion(t.k, 1, 1, 24, 80, 0x70);
  kit::SetColour(t.k, 14, 1);
  kit::Locate(t.k, 25, 1);
  // Changed after the save, this row must survive the restore; a restore that wrote past its
  // region would bring the old text back.
  kit::PutText(t.k, "row 25 changes after the save");
  const std::vector<std::uint16_t> drawn = Cells(t);
  const std::vector<std::uint16_t> row25(drawn.begin() + 24 * 80, drawn.end());
  kit::RestoreRegion(t.k, 1, 1, 24, 80, buffer);
  std::vector<std::uint16_t> after = Cells(t);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 80, after.begin()));
  EXPECT_TRUE(std::equal(row25.begin(), row25.end(), after.begin() + 24 * 80));
}

TEST(Region, PageFormsFollowTheActivePageOrStayOnPageZero) {
  TestMachine t;
  Pattern(t);  // page 0
  t.machine.Video().SetActivePage(1);
  // Page 1 is active now, so the paint must land there and leave the pattern on page 0 alone.
  kit::PaintRegion(t.k, 1, 1, 1, 3, 0x5A);
  EXPECT_EQ(ScreenAttr(t.machine, 1, 1), 0x5A);  // the active page, page 1
  std::vector<std::uint16_t> page1(3), page0(3);
  kit::SaveRegion(t.k, 1, 1, 1, 3, page1);
  kit::SaveRegionPage0(t.k, 1, 1, 1, 3, page0);
  // Page 1 held blanks, so its first cell is character 0x20 under the new attribute 0x5A. The same
  // cell on page 0 still has the pattern, '(' in 0x22.
  EXPECT_EQ(page1[0], 0x5A20);
  EXPECT_NE(page0[0], page1[0]);
  t.machine.Video().SetActivePage(0);
  EXPECT_NE(ScreenAttr(t.machine, 1, 1), 0x5A);
}

TEST(Region, SaveAndRestoreHideThePointerOnlyInTheActivePageForm) {
  TestMachine t;
  kit::MouseInit(t.k);
  kit::MouseShow(t.k);
  std::vector<std::uint16_t> buffer(4);
  kit::SaveRegionPage0(t.k, 1, 1, 1, 4, buffer);
  // Zero is the count after a single show. Both forms have to end there, or later hides and shows
  // by the caller would no longer match.
  EXPECT_EQ(t.machine.Mouse().VisibleCount(), 0);
  kit::SaveRegion(t.k, 1, 1, 1, 4, buffer);  // hides and shows again
  EXPECT_EQ(t.machine.Mouse().VisibleCount(), 0);
}

TEST(Region, PutTextAttrWrapsWithoutMovingTheCursor) {
  TestMachine t;
  kit::Locate(t.k, 5, 78);
  // From column 78 three characters fit, so "DE" goes on at column 1 of row 6.
  kit::PutTextAttr(t.k, "ABCDE", 0x1E, -1);
  EXPECT_EQ(ScreenRow(t.machine, 5).substr(77), "ABC");
  EXPECT_EQ(ScreenRow(t.machine, 6).substr(0, 2), "DE");
  EXPECT_EQ(ScreenAttr(t.machine, 6, 2), 0x1E);
  EXPECT_EQ(kit::CursorRow(t.k), 5);
  EXPECT_EQ(kit::CursorColumn(t.k), 78);
  // Attribute 255 keeps the colours here as well: the new text takes over the 0x1E of the old.
  kit::PutTextAttr(t.k, "xy", 255, -1);
  EXPECT_EQ(ScreenRow(t.machine, 5).substr(77, 2), "xy");
  EXPECT_EQ(ScreenAttr(t.machine, 5, 78), 0x1E);
  // An empty text must not even count as a change to the screen.
  const std::uint64_t generation = t.machine.ScreenGeneration();
  kit::PutTextAttr(t.k, "", 0x4F);
  EXPECT_EQ(t.machine.ScreenGeneration(), generation);
}

// On a CGA, writing to screen memory while the picture is being drawn shows as snow, hence the
// wait for the retrace. The region has 2 * 10 = 20 cells, and two status reads for each make the
// 40 expected.
TEST(Region, RetraceWaitOnlyOnCga) {
  for (const char* profile : {"cga", "mcga", "vga"}) {
    TestMachine t(tavo_test::WithProfile(profile));
    kit::PaintRegion(t.k, 1, 1, 2, 10, 7);
    const bool cga = std::string(profile) == "cga";
    // Two reads a cell at least: wait out a running retrace, catch the next one.
    if (cga)
      EXPECT_GE(t.machine.CgaStatusReads(), 40u) << profile;
    else
      EXPECT_EQ(t.machine.CgaStatusReads(), 0u) << profile;
  }
}

TEST(Region, MonochromeAdapterUsesItsSegment) {
  TestMachine t(tavo_test::WithProfile("mda"));
  kit::FillRegion(t.k, 1, 1, 1, 2, 0x70);
  // Character and attribute bytes alternate, so offset 1 is the attribute of the top left cell.
  EXPECT_EQ(t.machine.Peek(pc::Linear(0xB000, 1)), 0x70);
  EXPECT_EQ(ScreenAttr(t.machine, 1, 2), 0x70);
}

}  // namespace
