// SPDX-License-Identifier: MIT
#pragma once
// Text at a cell, runs of text in several colours, boxes from their corners, and the product
// line of the programs' title boxes. Rows and columns count from 1; the console's colour is
// left as the last piece set it.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kit {

class Context;

struct TextColour {
  int foreground = 7;
  int background = 0;
};
// The fixed colours the screens use beside their schemes; a foreground plus kBlink blinks.
inline constexpr int kBlink = 16, kBlack = 0;
inline constexpr TextColour kPlainText{7, 0}, kInverseText{0, 7}, kBrightText{15, 0};
void SetColour(Context& k, TextColour colour);

// A run is written `{text}`, `{text, foreground}`, `{text, foreground, background}` or
// `{text, colour}`.
struct TextRun {
  constexpr TextRun(std::string_view t) : text(t) {}  // NOLINT: a text alone is a plain run
  constexpr TextRun(std::string_view t, TextColour c) : text(t), colour(c) {}
  constexpr TextRun(std::string_view t, int foreground, int background = 0)
      : text(t), colour{foreground, background} {}

  std::string_view text;
  TextColour colour{};  // 7 on 0 unless given
};

void Say(Context& k, int row, int column, std::string_view text);
// Each run in its colour, one after the other, from the cursor or from a cell.
void PutRuns(Context& k, std::initializer_list<TextRun> runs);
void SayRuns(Context& k, int row, int column, std::initializer_list<TextRun> runs);
std::string Repeat(char c, int count);

enum class BoxLines { kSingle, kDouble };
// A frame from its corners in the console's colour, with blanks inside.
void DrawBox(Context& k, int top, int left, int bottom, int right, BoxLines lines);

// "tavorilo PLUS (TM) v6.0" in three colours. The register writes its mark "(tm) " in lower
// case, with the blank after it in the mark's colour.
struct ProductLine {
  TextColour plain, product, mark;
  bool lower_case_mark = false;
};
void PutProductLine(Context& k, int row, int column, const ProductLine& line);

}  // namespace kit
