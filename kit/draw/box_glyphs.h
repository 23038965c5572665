// SPDX-License-Identifier: MIT
#pragma once
// The code page 437 characters the screens draw boxes, rules, shading and pointers with.
namespace kit::glyph {

// Single lines.
inline constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
                      kBottomRight = '\xD9', kHorizontal = '\xC4', kVertical = '\xB3',
                      kCross = '\xC5';
// Tees: kTeeLeft ├ and kTeeRight ┤ end a rule at a side, kTeeDown ┬ and kTeeUp ┴ start a
// line from one.
inline constexpr char kTeeLeft = '\xC3', kTeeRight = '\xB4', kTeeDown = '\xC2', kTeeUp = '\xC1';
// Double lines, and the joins of single lines to them.
inline constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB', kDoubleBottomLeft = '\xC8',
                      kDoubleBottomRight = '\xBC', kDoubleHorizontal = '\xCD',
                      kDoubleVertical = '\xBA';
// A single rule's ends on a double side (╟ ╢), a single line's foot on a double rule (╧), and
// the two sides of a tab in a double rule (╡ title ╞).
inline constexpr char kDoubleTeeLeft = '\xC7', kDoubleTeeRight = '\xB6', kDoubleTeeUp = '\xCF',
                      kTabOpen = '\xB5', kTabClose = '\xC6';
// Shading and marks.
inline constexpr char kLightShade = '\xB0', kMediumShade = '\xB1', kDarkShade = '\xB2';
inline constexpr char kPointerRight = '\x10', kPointerLeft = '\x11', kArrowUp = '\x18',
                      kArrowDown = '\x19';

}  // namespace kit::glyph
