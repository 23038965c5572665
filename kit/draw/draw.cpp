// SPDX-License-Identifier: MIT
// Text, runs, boxes and the product line, written through the console.
#include "kit/draw/draw.h"

#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"

namespace kit {

void Say(Context& k, int row, int column, std::string_view text) {
  Locate(k, row, column);
  PutText(k, text);
}

void SetColour(Context& k, TextColour colour) {
  SetColour(k, colour.foreground, colour.background);
}

void PutRuns(Context& k, std::initializer_list<TextRun> runs) {
  for (const TextRun& run : runs) {
    SetColour(k, run.colour);
    PutText(k, run.text);
  }
}

void SayRuns(Context& k, int row, int column, std::initializer_list<TextRun> runs) {
  Locate(k, row, column);
  PutRuns(k, runs);
}

std::string Repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count > 0 ? count : 0), c);
}

void DrawBox(Context& k, int top, int left, int bottom, int right, BoxLines lines) {
  using namespace glyph;
  const bool twin = lines == BoxLines::kDouble;
  const int inner = right - left - 1;
  const char across = twin ? kDoubleHorizontal : kHorizontal;
  const char side = twin ? kDoubleVertical : kVertical;
  Say(k, top, left,
      (twin ? kDoubleTopLeft : kTopLeft) + Repeat(across, inner) +
          (twin ? kDoubleTopRight : kTopRight));
  for (int row = top + 1; row < bottom; ++row) Say(k, row, left, side + Repeat(' ', inner) + side);
  Say(k, bottom, left,
      (twin ? kDoubleBottomLeft : kBottomLeft) + Repeat(across, inner) +
          (twin ? kDoubleBottomRight : kBottomRight));
}

void PutProductLine(Context& k, int row, int column, const ProductLine& line) {
  if (line.lower_case_mark)
    SayRuns(k, row, column,
            {{"tavorilo ", line.plain},
             {"PLUS ", line.product},
             {"(tm) ", line.mark},
             {"v6.0", line.plain}});
  else
    SayRuns(k, row, column,
            {{"tavorilo ", line.plain},
             {"PLUS ", line.product},
             {"(TM)", line.mark},
             {" v6.0", line.plain}});
}

}  // namespace kit
