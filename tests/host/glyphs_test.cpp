// SPDX-License-Identifier: MIT
// The glyph table in the character sets a locale may have.
#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

struct GlyphCase {
  std::uint8_t cp437;
  std::string bytes;
  char acs;
};

TEST(GlyphTable, Latin1HasItsLettersAndDrawsLinesInTheAlternateSet) {
  const GlyphTable t("ISO-8859-1", kXtermAcsc);
  EXPECT_FALSE(t.Utf8());
  const GlyphCase cases[] = {
      {'A', "A", 0},     {0x82, "\xE9", 0},  // é
      {0xE1, "\xDF", 0},                     // ß
      {0xC4, "q", 'q'},  {0xCD, "q", 'q'},   // ─ and ═, which has no double form
      {0xC9, "l", 'l'},  {0xB3, "x", 'x'},   // ╔ │
      {0xB0, "a", 'a'},  {0xDB, "#", 0},     // ░, and █: not in xterm's set
      {0x10, ">", 0},                        // ► has neither: a stand-in
      {0x18, "^", 0},                        // ↑: xterm's set has no arrows
      {0x01, "?", 0},                        // ☺
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(t.For(c.cp437).bytes, c.bytes) << int{c.cp437};
    EXPECT_EQ(t.For(c.cp437).acs, c.acs) << int{c.cp437};
  }
  // Outside the screen no alternate set is switched on.
  EXPECT_EQ(t.Text("\xC9\xCD\xBB Caf\x82"), "+=+ Caf\xE9");
}

TEST(GlyphTable, Utf8SendsEveryGlyphAsItIs) {
  const GlyphTable t("UTF-8", kXtermAcsc);
  EXPECT_TRUE(t.Utf8());
  EXPECT_EQ(t.For(0xC4).bytes, "\xE2\x94\x80");
  EXPECT_EQ(t.For(0xC4).acs, 0);
  EXPECT_EQ(t.Text("\x01"), "\xE2\x98\xBA");
}

TEST(GlyphTable, WithoutAnAlternateSetOrAKnownCharacterSetAsciiStandsIn) {
  const GlyphTable latin1("ISO-8859-1", "");
  EXPECT_EQ(latin1.For(0xC4).bytes, "-");
  EXPECT_EQ(latin1.For(0xC4).shown, U'-');
  const GlyphTable unknown("NO-SUCH-SET", kXtermAcsc);
  EXPECT_EQ(unknown.For('x').bytes, "x");
  EXPECT_EQ(unknown.For(0x82).bytes, "?");
  EXPECT_EQ(unknown.For(0xC4).acs, 'q');
}

}  // namespace
}  // namespace host
