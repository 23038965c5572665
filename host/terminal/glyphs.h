// SPDX-License-Identifier: MIT
// How each code page 437 glyph goes out in the terminal's character set (the locale's): as the
// set's own bytes where it has the character, else as a character of the terminal's alternate
// line-drawing set (terminfo acsc), else as an ASCII stand-in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

struct Glyph {
  std::string bytes;   // what the terminal is sent; inside the alternate set when `acs` is set
  char32_t shown = 0;  // the character drawn, for output through curses
  char acs = 0;        // the VT100 name of an alternate-set character (ACS_HLINE is 'q'), or 0
};

class GlyphTable {
 public:
  // codeset: nl_langinfo(CODESET); acsc: the terminal's alternate set, empty when it has none.
  GlyphTable(std::string_view codeset, std::string_view acsc);

  bool Utf8() const { return utf8_; }
  const Glyph& For(std::uint8_t cp437) const { return glyphs_[cp437]; }
  // Text in the character set for output outside the screen, where no alternate set is
  // switched on: those glyphs as their ASCII stand-ins.
  std::string Text(std::string_view cp437) const;

 private:
  bool utf8_;
  std::array<Glyph, 256> glyphs_;
  std::array<char, 256> plain_{};  // the stand-in of each alternate-set glyph
};

}  // namespace host
