// SPDX-License-Identifier: MIT
#pragma once
// Code page 437 on the terminal's side: every byte shows as a glyph, control codes included.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is c; none when code page 437 cannot hold it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);
std::string Cp437ToUtf8(std::string_view bytes);
// A code point of the glyphs (below U+10000) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// The character of the UTF-8 sequence at `i` of `s`, advancing `i` past it; none, with `i` as it
// was, when the bytes there are no valid, shortest UTF-8.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& i);

}  // namespace host
