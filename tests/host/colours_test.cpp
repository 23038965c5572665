// SPDX-License-Identifier: MIT
#include "host/terminal/colours.h"

#include <gtest/gtest.h>

#include <set>

namespace host {
namespace {

// Checks how a PC text attribute byte becomes a terminal pair number and style flags at each
// colour depth. The sweeping StyleFor tests pass the pair number they get to ExpectPairShows,
// which looks it up in PairsFor at the same depth, so the numbers handed out and the table that
// defines them must agree. The expected colours come from TerminalColour, whose own mapping is
// pinned first against a literal table.
TEST(TerminalColour, PcOrderToTerminalOrder) {
  // The two orders differ by swapping bits 0 and 2: 1 becomes 4, 3 becomes 6, and bit 3 stays, so
  // 9 becomes 12.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(TerminalColour(c), expected[c]) << c;
}

TEST(DepthFor, FromColourAndPairCounts) {
  EXPECT_EQ(DepthFor(true, 256, 65536), ColourDepth::kSixteen);
  EXPECT_EQ(DepthFor(true, 16, 256), ColourDepth::kSixteen);
  EXPECT_EQ(DepthFor(true, 8, 64), ColourDepth::kEight);
  EXPECT_EQ(DepthFor(false, 0, 0), ColourDepth::kNone);
  // Eight colours without pairs count as no colour, because a style selects its colours by pair
  // number.
  EXPECT_EQ(DepthFor(true, 8, 0), ColourDepth::kNone);
}

// Each pair StyleFor hands out exists with the colours the attribute asks for.
void ExpectPairShows(ColourDepth depth, int pair, int fg, int bg) {
  for (const PairColours& p : PairsFor(depth)) {
    if (p.pair != pair) continue;
    EXPECT_EQ(p.foreground, fg);
    EXPECT_EQ(p.background, bg);
    return;
  }
  // Pair 0 at eight colours is the terminal's default, set to white on black.
  EXPECT_TRUE(depth == ColourDepth::kEight && pair == 0 && fg == 7 && bg == 0)
      << "pair " << pair << " missing";
}

TEST(StyleFor, SixteenColoursShowEveryForegroundOnEveryBackground) {
  for (int a = 0; a < 256; ++a) {
    const CellStyle s = StyleFor(static_cast<std::uint8_t>(a), false, ColourDepth::kSixteen);
    // Attribute 0x9E has foreground 14, shown as 11, and background 1, shown as 4; bit 7 means
    // blink and is masked out of the background.
    ExpectPairShows(ColourDepth::kSixteen, s.pair, TerminalColour(a & 15),
                    TerminalColour((a >> 4) & 7));
    EXPECT_EQ(s.blink, (a & 0x80) != 0);
    EXPECT_FALSE(s.bold);
  }
  // 16 foregrounds times 8 backgrounds.
  EXPECT_EQ(PairsFor(ColourDepth::kSixteen).size(), 128u);
}

TEST(StyleFor, EightColoursMakeBrightForegroundsBold) {
  for (int a = 0; a < 256; ++a) {
    const CellStyle s = StyleFor(static_cast<std::uint8_t>(a), false, ColourDepth::kEight);
    ExpectPairShows(ColourDepth::kEight, s.pair, TerminalColour(a & 7),
                    TerminalColour((a >> 4) & 7));
    // Bit 3 has no colour of its own here: 0x1E uses foreground 6 and is bold.
    EXPECT_EQ(s.bold, (a & 8) != 0);
    EXPECT_EQ(s.blink, (a & 0x80) != 0);
  }
  // 63 pairs besides the default one: all fit in the 64 such terminals have.
  const auto pairs = PairsFor(ColourDepth::kEight);
  EXPECT_EQ(pairs.size(), 63u);
  // The set drops duplicates, so 63 distinct numbers with ends 1 and 63 leave no gap.
  std::set<int> numbers;
  for (const auto& p : pairs) numbers.insert(p.pair);
  EXPECT_EQ(numbers.size(), 63u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 63);
}

TEST(StyleFor, MonochromeAdapterAttributes) {
  const ColourDepth d = ColourDepth::kSixteen;
  EXPECT_EQ(StyleFor(0x07, true, d), (CellStyle{1 + 7, false, false, false, false}));
  EXPECT_TRUE(StyleFor(0x0F, true, d).bold);
  EXPECT_TRUE(StyleFor(0x70, true, d).reverse);
  EXPECT_TRUE(StyleFor(0x01, true, d).underline);
  EXPECT_TRUE(StyleFor(0x87, true, d).blink);
  EXPECT_EQ(StyleFor(0x00, true, d).pair, 1);  // hidden: black on black
  // Apart from the intensity and blink bits 0x88 is as empty as the hidden 0x00, so it must not
  // turn bold.
  EXPECT_FALSE(StyleFor(0x88, true, d).bold);
}

TEST(StyleFor, NoColoursUseBoldAndReverse) {
  // Bit 3 gives bold, and the nonzero background 1 gives reverse.
  EXPECT_EQ(StyleFor(0x1F, false, ColourDepth::kNone), (CellStyle{0, true, false, false, true}));
  EXPECT_EQ(StyleFor(0x07, false, ColourDepth::kNone), (CellStyle{}));
}

}  // namespace
}  // namespace host
