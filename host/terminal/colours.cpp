// SPDX-License-Identifier: MIT
#include "host/terminal/colours.h"

#include <array>

namespace host {
namespace {

constexpr std::array<int, 8> kPcToTerminal{0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kWhite = 7, kBlack = 0;

// At depth kEight pair n is background n / 8 on foreground n % 8 (terminal numbers), except that
// white on black, the terminal's default, is pair 0 and black on black takes its number.
int EightColourPair(int fg, int bg) {
  const int n = bg * 8 + fg;
  if (n == kWhite) return 0;
  if (n == 0) return kWhite;
  return n;
}

int SixteenColourPair(int fg, int bg) {
  return 1 + bg * 16 + fg;
}

CellStyle ColourStyle(std::uint8_t attribute, ColourDepth depth) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  CellStyle s;
  s.blink = attribute & 0x80;
  switch (depth) {
    case ColourDepth::kSixteen:
      s.pair = SixteenColourPair(TerminalColour(fg), TerminalColour(bg));
      break;
    case ColourDepth::kEight:
      s.pair = EightColourPair(TerminalColour(fg & 7), TerminalColour(bg));
      s.bold = fg & 8;
      break;
    case ColourDepth::kNone:
      s.bold = fg & 8;
      s.reverse = bg != 0;
      break;
  }
  return s;
}

// The monochrome adapter: 00h, 08h, 80h, 88h hide the cell, 70h (and the intense and blinking
// forms) is reverse video, foreground 1 on black underlines, everything else is normal.
CellStyle MonoStyle(std::uint8_t attribute, ColourDepth depth) {
  const int fg = attribute & 0x07;
  const int bg = (attribute >> 4) & 0x07;
  CellStyle s;
  s.blink = attribute & 0x80;
  const bool hidden = fg == 0 && bg == 0;
  s.reverse = fg == 0 && bg == 7;
  s.underline = fg == 1 && bg == 0;
  s.bold = (attribute & 0x08) && !hidden;
  if (hidden) {
    s.blink = false;
    if (depth == ColourDepth::kSixteen) s.pair = SixteenColourPair(kBlack, kBlack);
    if (depth == ColourDepth::kEight) s.pair = EightColourPair(kBlack, kBlack);
  } else if (depth == ColourDepth::kSixteen) {
    s.pair = SixteenColourPair(kWhite, kBlack);
  }
  return s;
}

}  // namespace

ColourDepth DepthFor(bool has_colours, int colours, int pairs) {
  if (!has_colours || colours < 8 || pairs < 64) return ColourDepth::kNone;
  if (colours >= 16 && pairs > 16 * 8) return ColourDepth::kSixteen;
  return ColourDepth::kEight;
}

int TerminalColour(int pc_colour) {
  return kPcToTerminal[pc_colour & 7] + (pc_colour & 8);
}

CellStyle StyleFor(std::uint8_t attribute, bool mono_adapter, ColourDepth depth) {
  return mono_adapter ? MonoStyle(attribute, depth) : ColourStyle(attribute, depth);
}

std::vector<PairColours> PairsFor(ColourDepth depth) {
  std::vector<PairColours> pairs;
  if (depth == ColourDepth::kSixteen) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg) pairs.push_back({SixteenColourPair(fg, bg), fg, bg});
  } else if (depth == ColourDepth::kEight) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (EightColourPair(fg, bg) != 0) pairs.push_back({EightColourPair(fg, bg), fg, bg});
  }
  return pairs;
}

}  // namespace host
