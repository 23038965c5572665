// SPDX-License-Identifier: MIT
// Control characters escaped for text written to the terminal outside the screen.
#include "host/cp437/terminal_text.h"

#include <cstdint>

namespace host {
namespace {

// The length of the valid UTF-8 sequence at the start of `s` that is no C1 control; 0 if none.
std::size_t PrintableSequence(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = b(0);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  const bool invalid = overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  return invalid || (c >= 0x80 && c <= 0x9F) ? 0 : length;
}

void AppendEscape(std::string& out, std::uint8_t byte) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    const std::size_t sequence = byte >= 0x80 ? PrintableSequence(text) : 0;
    if (byte == '\t' || byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
      out += text[0];
    } else if (sequence > 0) {
      out.append(text.substr(0, sequence));
      text.remove_prefix(sequence - 1);
    } else {
      AppendEscape(out, byte);
    }
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace host
