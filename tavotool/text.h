// SPDX-License-Identifier: MIT
#pragma once
// Text between the outside (UTF-8) and the data files (code page 437).
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

// One character that code page 437 cannot hold, and what took its place.
struct Substitution {
  std::string from;  // UTF-8
  std::string to;    // code page 437
};

struct Cp437Text {
  std::string bytes;
  std::vector<Substitution> substitutions;
};

// Each character through the code page 437 table. One that the table lacks goes through the
// C library's ASCII transliteration ("ł" becomes "l", "€" "EUR"), or "?" when there is none;
// control characters become "?". Throws InputError on a byte sequence that is not UTF-8.
Cp437Text ToCp437(std::string_view utf8);

bool IsUtf8(std::string_view bytes);

// Code page 437 bytes as UTF-8; zero bytes (fields never typed into) read as blanks.
std::string FromCp437(std::string_view cp437);

// Without leading and trailing blanks, tabs and line ends.
std::string_view Trimmed(std::string_view text);

// Bytes in `charset` as UTF-8, in place; false (and `bytes` unchanged) when the C library does
// not know the charset or the bytes are not in it.
bool ConvertToUtf8(std::string& bytes, const std::string& charset);

// The same text without regard to the case of a to z, as keywords outside are compared.
bool IEquals(std::string_view a, std::string_view b);

// For showing imported text on a terminal: control characters as \n, \t, \xNN, so no escape
// sequence from an input file ever reaches it.
std::string Printable(std::string_view utf8);

}  // namespace tavotool
