// SPDX-License-Identifier: MIT
#include "tavotool/text.h"

#include <iconv.h>

#include <cstdio>
#include <optional>

#include "host/cp437/cp437.h"
#include "kit/console/text.h"
#include "tavotool/input_error.h"

namespace tavotool {
namespace {

// True for 0x00 to 0x1F and 0x7F to 0x9F; the blank at 0x20 and the no-break space at 0xA0 are not
// controls.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The C library's ASCII spelling of one character, "?" when it has none.
std::string Transliterated(std::string_view utf8) {
  iconv_t cd = ::iconv_open("ASCII//TRANSLIT", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  std::string in(utf8);
  char out[32];
  char* in_p = in.data();
  std::size_t in_left = in.size();
  char* out_p = out;
  std::size_t out_left = sizeof out;
  const std::size_t r = ::iconv(cd, &in_p, &in_left, &out_p, &out_left);
  ::iconv_close(cd);
  std::string result(out, static_cast<std::size_t>(out_p - out));
  // A spelling longer than the 32-byte buffer also makes iconv fail, and so ends as "?".
  if (r == static_cast<std::size_t>(-1) || result.empty()) return "?";
  return result;
}

}  // namespace

namespace {

// Where the run of printable ASCII from `i` ends: the bytes that are the same in code page 437.
std::size_t PrintableAsciiEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] >= 0x20 && s[i] < 0x7F) ++i;
  // A byte of 0x80 or more ends the run whether char is signed (negative, so below 0x20) or
  // unsigned (above 0x7E).
  return i;
}

}  // namespace

// Plain ASCII runs are copied whole and the rest goes character by character. A tab or newline
// counts as a control, so "a\tb" becomes "a?b" with one substitution listed. A spelling may take
// several bytes, so callers can't count on one byte per character.
Cp437Text ToCp437(std::string_view utf8) {
  Cp437Text text;
  text.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (const std::size_t end = PrintableAsciiEnd(utf8, i); end > i) {
      text.bytes.append(utf8, i, end - i);
      i = end;
      continue;
    }
    const std::size_t start = i;
    const auto c = host::NextUtf8(utf8, i);
    if (!c) throw InputError("text that is not UTF-8");
    if (!IsControl(*c)) {
      if (const auto byte = host::UnicodeToCp437(*c)) {
        text.bytes += static_cast<char>(*byte);
        continue;
      }
    }
    const std::string from(utf8.substr(start, i - start));
    const std::string to = IsControl(*c) ? "?" : Transliterated(from);
    text.bytes += to;
    text.substitutions.push_back({from, to});
  }
  return text;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {  // ASCII, most of any text
      ++i;
      continue;
    }
    if (!host::NextUtf8(bytes, i)) return false;
  }
  return true;
}

// The length test comes first because the loop indexes b by a's length.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (kit::UpperAscii(a[i]) != kit::UpperAscii(b[i])) return false;
  return true;
}

std::string FromCp437(std::string_view cp437) {
  return host::Cp437ToUtf8(cp437);  // code 0 shows as a blank, and so it reads
}

// The result is a view into the caller's text and must not outlive it. For " ab\n" the first kept
// index is 1 and the last 2, giving length 2; blank or empty text gives an empty view.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// On an unknown charset or a failed conversion this returns false and leaves the bytes as they
// were.
bool ConvertToUtf8(std::string& bytes, const std::string& charset) {
  iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four output bytes for each input byte, the longest UTF-8 form, plus 4 so that empty input
  // still has a buffer: 3 bytes get 16.
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in_p = bytes.data();
  std::size_t in_left = bytes.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  const bool ok = ::iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  if (ok) bytes.assign(out.data(), static_cast<std::size_t>(out_p - out.data()));
  return ok;
}

std::string Printable(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const auto c = host::NextUtf8(utf8, i);
    if (!c) {  // not UTF-8: shown byte by byte
      // Steps over one bad byte, so the loop moves on and the hex branch below prints just that
      // byte.
      ++i;
    } else if (!IsControl(*c)) {
      out += utf8.substr(start, i - start);
      continue;
    }
    if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\t') {
      out += "\\t";
    } else {
      // Escapes the encoded bytes, not the code point: U+0085 shows as \xC2\x85.
      for (std::size_t b = start; b < i; ++b) {
        char hex[8];
        // The cast keeps a byte above 0x7F from being sign-extended, so the text is four
        // characters long and fits the buffer.
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(utf8[b]));
        out += hex;
      }
    }
  }
  return out;
}

}  // namespace tavotool
