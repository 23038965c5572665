// SPDX-License-Identifier: MIT
#pragma once
// How a screen attribute byte shows on the terminal. Pure: the terminal front-end turns the
// result into ncurses pairs and attributes.
#include <cstdint>
#include <vector>

namespace host {

enum class ColourDepth {
  kNone,     // no colours: intensity as bold, a coloured background as reverse video
  kEight,    // 8 colours and 64 pairs: bright foregrounds as bold, no bright backgrounds
  kSixteen,  // 16 colours or more: every foreground on every background
};

// What the terminal offers, from its colour and pair counts.
ColourDepth DepthFor(bool has_colours, int colours, int pairs);

struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Attribute: bits 0-3 foreground, 4-6 background, 7 blink. A monochrome adapter reads the same
// byte as normal, intense, underlined, reverse or hidden.
CellStyle StyleFor(std::uint8_t attribute, bool mono_adapter, ColourDepth depth);

// The terminal colour number of a PC colour 0-15 (the PC counts blue, green, cyan, red; the
// terminal red, green, yellow, blue).
int TerminalColour(int pc_colour);

struct PairColours {
  int pair;
  int foreground;  // terminal colour numbers
  int background;
};
// The pairs StyleFor hands out, to be set up once. Pair 0 is white on black at depth kEight
// (set through the default colours, kEightColourPairZero) and unused at kSixteen.
std::vector<PairColours> PairsFor(ColourDepth depth);
inline constexpr PairColours kEightColourPairZero{0, 7, 0};

}  // namespace host
