// SPDX-License-Identifier: MIT
// Control characters escaped for text written to the terminal outside the screen.
#include "host/cp437/terminal_text.h"

#include <cstdint>
#include <optional>

#include "host/cp437/cp437.h"

namespace host {
namespace {

// The length of the valid UTF-8 sequence at the start of `s` that is no C1 control; 0 if none.
std::size_t PrintableSequence(std::string_view s) {
  std::size_t length = 0;
  const std::optional<char32_t> c = NextUtf8(s, length);
  return !c || (*c >= 0x80 && *c <= 0x9F) ? 0 : length;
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
