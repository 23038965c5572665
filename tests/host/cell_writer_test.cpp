// SPDX-License-Identifier: MIT
#include "host/terminal/cell_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cp437/cp437.h"

namespace host {
namespace {

const CellWriter::Options kXterm{true, true, "\x1b(0", "\x1b(B"};

Glyph G(char32_t c) {
  Glyph g;
  AppendUtf8(g.bytes, c);
  g.shown = c;
  return g;
}

CellStyle Pc(std::uint8_t attribute, ColourDepth depth = ColourDepth::kSixteen) {
  return StyleFor(attribute, false, depth);
}

struct Step {
  std::uint8_t attribute;
  std::string sgr;  // what goes out before the glyph
};

struct Sequence {
  const char* name;
  ColourDepth depth;
  bool mono;
  std::vector<Step> steps;  // cells written one after another along row 1
};

class Styles : public ::testing::TestWithParam<Sequence> {};

// Each cell sends only what differs from the one before, foreground and background in one SGR;
// an attribute switched off takes a reset and everything again.
TEST_P(Styles, SendOnlyWhatChanged) {
  CellWriter w(GetParam().depth, kXterm);
  w.MoveTo(0, 0);
  w.Take();
  int column = 0;
  for (const Step& s : GetParam().steps) {
    // Cell after cell along the row: no cursor moves, only the SGR and the glyph.
    w.Put(0, column++, StyleFor(s.attribute, GetParam().mono, GetParam().depth), G(U'x'), false,
          false);
    EXPECT_EQ(w.Take(), s.sgr + "x") << "attribute " << int{s.attribute};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, Styles,
    ::testing::Values(
        Sequence{"SixteenColours",
                 ColourDepth::kSixteen,
                 false,
                 {{0x1E, "\x1b[0;93;44m"},  // bright yellow on blue: the first sets everything
                  {0x1E, ""},
                  {0x17, "\x1b[37m"},  // only the foreground changes
                  {0x70, "\x1b[30;47m"},
                  {0x8C, "\x1b[5;91;40m"},    // blink on, bright red on black
                  {0x0C, "\x1b[0;91;40m"}}},  // blink off: a reset
        Sequence{"EightColours",
                 ColourDepth::kEight,
                 false,
                 {{0x07, "\x1b[0;37;40m"},  // white on black as colours, never the defaults
                  {0x0E, "\x1b[1;33m"},
                  {0x06, "\x1b[0;33;40m"}}},
        Sequence{"NoColours",
                 ColourDepth::kNone,
                 false,
                 {{0x07, "\x1b[0m"}, {0x0F, "\x1b[1m"}, {0x17, "\x1b[0;7m"}}},
        Sequence{"Monochrome",
                 ColourDepth::kNone,
                 true,
                 {{0x01, "\x1b[0;4m"}, {0x70, "\x1b[0;7m"}, {0xF0, "\x1b[5m"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellWriter, MovesOnlyWhereTheCursorIsNot) {
  CellWriter w(ColourDepth::kSixteen, kXterm);
  const CellStyle plain = Pc(0x07);
  w.Put(2, 3, plain, G(U'a'), false, false);
  w.Put(2, 4, plain, G(U'b'), false, false);  // next cell: no move
  w.Put(2, 9, plain, G(U'c'), false, false);  // same row: a column move
  w.Put(5, 0, plain, G(U'─'), false, false);  // another row
  EXPECT_EQ(w.Take(), "\x1b[3;4H\x1b[0;37;40mab\x1b[10Gc\x1b[6;1H\xe2\x94\x80");
}

TEST(CellWriter, AfterTheLastColumnTheCursorIsNotAssumed) {
  CellWriter w(ColourDepth::kSixteen, {false, true, "", ""});
  const CellStyle plain = Pc(0x07);
  w.Put(0, 79, plain, G(U'a'), true, false);
  w.Put(1, 0, plain, G(U'b'), false, false);
  w.Put(1, 5, plain, G(U'c'), false, false);  // no column move: a full move
  w.Put(24, 79, plain, G(U'd'), true, true);  // the corner, margins off around it
  EXPECT_EQ(w.Take(), "\x1b[1;80H\x1b[0;37;40ma\x1b[2;1Hb\x1b[2;6Hc\x1b[25;80H\x1b[?7ld\x1b[?7h");
  w.Forget();
  w.Put(24, 78, plain, G(U'e'), false, false);
  EXPECT_EQ(w.Take(), "\x1b[25;79H\x1b[0;37;40me");
}

// Line drawing the character set lacks goes out in the terminal's alternate set, switched on
// for a run of such cells and off before other text and at the end of a frame.
TEST(CellWriter, AlternateSetForARunOfLineDrawing) {
  CellWriter w(ColourDepth::kSixteen, kXterm);
  const CellStyle plain = Pc(0x07);
  const Glyph line{"q", U'q', 'q'};
  w.Put(0, 0, plain, line, false, false);
  w.Put(0, 1, plain, line, false, false);
  w.Put(0, 2, plain, Glyph{"\xE9", U'é', 0}, false, false);
  w.Put(0, 3, plain, line, false, false);
  EXPECT_EQ(w.Take(), "\x1b[1;1H\x1b[0;37;40m\x1b(0qq\x1b(B\xE9\x1b(0q\x1b(B");
}

}  // namespace
}  // namespace host
