// SPDX-License-Identifier: MIT
// The glyph table: iconv says what the character set holds; box drawing, shades and arrows fall
// back to the alternate set or to ASCII.
#include "host/terminal/glyphs.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "host/cp437/cp437.h"

namespace host {
namespace {

// The constructor works out once what to send for each of the 256 code page bytes, and later calls
// only read that table. In a UTF-8 locale the glyphs are encoded directly, without iconv or
// fallbacks. In other sets Convert is tried first, then the fallback's alternate-set name looked
// up in acsc, then its ASCII character; a glyph without an entry becomes a question mark. Text
// reads the same table but takes the ASCII character wherever the alternate set would have to be
// switched on.
struct Fallback {
  char32_t glyph;
  char acs;    // VT100 alternate-set name, 0 for none
  char ascii;  // where the terminal has no such character
};

// Double lines have no alternate-set form: they fall back to single ones.
constexpr std::array<Fallback, 66> kFallbacks{{
    {0x2500, 'q', '-'}, {0x2550, 'q', '='}, {0x2502, 'x', '|'}, {0x2551, 'x', '|'},
    {0x250C, 'l', '+'}, {0x2554, 'l', '+'}, {0x2553, 'l', '+'}, {0x2552, 'l', '+'},
    {0x2510, 'k', '+'}, {0x2557, 'k', '+'}, {0x2556, 'k', '+'}, {0x2555, 'k', '+'},
    {0x2514, 'm', '+'}, {0x255A, 'm', '+'}, {0x2559, 'm', '+'}, {0x2558, 'm', '+'},
    {0x2518, 'j', '+'}, {0x255D, 'j', '+'}, {0x255C, 'j', '+'}, {0x255B, 'j', '+'},
    {0x251C, 't', '+'}, {0x2560, 't', '+'}, {0x255E, 't', '+'}, {0x255F, 't', '+'},
    {0x2524, 'u', '+'}, {0x2563, 'u', '+'}, {0x2561, 'u', '+'}, {0x2562, 'u', '+'},
    {0x252C, 'w', '+'}, {0x2566, 'w', '+'}, {0x2564, 'w', '+'}, {0x2565, 'w', '+'},
    {0x2534, 'v', '+'}, {0x2569, 'v', '+'}, {0x2567, 'v', '+'}, {0x2568, 'v', '+'},
    {0x253C, 'n', '+'}, {0x256C, 'n', '+'}, {0x256A, 'n', '+'}, {0x256B, 'n', '+'},
    {0x2591, 'a', '#'}, {0x2592, 'a', '#'}, {0x2593, 'a', '#'}, {0x2588, '0', '#'},
    {0x2584, '0', '#'}, {0x2580, '0', '#'}, {0x258C, '0', '#'}, {0x2590, '0', '#'},
    {0x25A0, '0', '#'}, {0x00B0, 'f', 'o'}, {0x00B1, 'g', '+'}, {0x2219, '~', '.'},
    {0x00B7, '~', '.'}, {0x2264, 'y', '<'}, {0x2265, 'z', '>'}, {0x03C0, '{', 'n'},
    {0x00A3, '}', 'L'}, {0x2191, '-', '^'}, {0x2193, '.', 'v'}, {0x2192, '+', '>'},
    {0x2190, ',', '<'}, {0x25BA, 0, '>'},   {0x25C4, 0, '<'},   {0x25B2, 0, '^'},
    {0x25BC, 0, 'v'},   {0x2022, 0, '*'},
}};

bool IsUtf8(std::string_view codeset) {
  // Case, hyphens and underscores do not count: "UTF-8", "utf8" and "Utf_8" all match.
  std::string lower;
  for (char c : codeset)
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "utf8";
}

// The glyph in the character set, through iconv; empty when the set lacks it.
std::string Convert(iconv_t cd, char32_t glyph) {
  // Without a converter, as when iconv_open does not know the set, codes below 7Fh pass unchanged
  // and the rest count as lacking.
  if (cd == reinterpret_cast<iconv_t>(-1)) return glyph < 0x7F ? std::string(1, char(glyph)) : "";
  std::string in;
  AppendUtf8(in, glyph);
  char out[16];
  char* in_at = in.data();
  char* out_at = out;
  std::size_t in_left = in.size(), out_left = sizeof out;
  // Drops any shift state left by the glyph before, since one converter serves the whole table.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return {};
  // In a set with shift states this adds the bytes that return to the initial state, so each
  // glyph's string can be sent on its own.
  if (iconv(cd, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

// The terminal's character for a VT100 alternate-set name: acsc lists them in pairs.
char AcsCharacter(std::string_view acsc, char name) {
  // In "qAxB" the name x is found at index 2 and gives B; an unpaired last character is never
  // looked at.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == name) return acsc[i + 1];
  return 0;
}

}  // namespace

GlyphTable::GlyphTable(std::string_view codeset, std::string_view acsc) : utf8_(IsUtf8(codeset)) {
  // The invalid value stands both for UTF-8, which needs no converter, and for a failed
  // iconv_open, so nothing is closed in either case.
  const iconv_t cd =
      utf8_ ? reinterpret_cast<iconv_t>(-1) : iconv_open(std::string(codeset).c_str(), "UTF-8");
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    Glyph& g = glyphs_[static_cast<std::size_t>(b)];
    g.shown = glyph;
    if (utf8_) {
      AppendUtf8(g.bytes, glyph);
      continue;
    }
    g.bytes = Convert(cd, glyph);
    if (!g.bytes.empty()) continue;
    const auto f = std::find_if(kFallbacks.begin(), kFallbacks.end(),
                                [&](const Fallback& x) { return x.glyph == glyph; });
    const char ascii = f == kFallbacks.end() ? '?' : f->ascii;
    // Zero covers a missing entry, an entry without an alternate-set name and a name acsc does not
    // list; all three end in ASCII.
    const char terminal = f == kFallbacks.end() || f->acs == 0 ? 0 : AcsCharacter(acsc, f->acs);
    if (terminal != 0) {
      // For 2550h, the double horizontal line, this is q, while plain_ keeps the equals sign;
      // shown stays 2550h.
      g.acs = f->acs;
      g.bytes = std::string(1, terminal);
      plain_[static_cast<std::size_t>(b)] = ascii;
    } else {
      g.bytes = std::string(1, ascii);
      // Only here is another character drawn than the glyph itself, so shown has to follow.
      g.shown = static_cast<unsigned char>(ascii);
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

std::string GlyphTable::Text(std::string_view cp437) const {
  std::string out;
  // Unsigned, because the upper half of the code page would give negative indexes where char is
  // signed.
  for (unsigned char b : cp437) {
    const Glyph& g = glyphs_[b];
    if (g.acs != 0)
      out += plain_[b];
    else
      out += g.bytes;
  }
  return out;
}

}  // namespace host
