// SPDX-License-Identifier: MIT
#pragma once
// Letter case as the programs fold it: a to z only, every other byte as it is (code page 437
// letters above 127 keep their case, as the DOS programs kept them); and blank-padded fields
// without their padding.
#include <string>
#include <string_view>

namespace kit {

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
// The text without its trailing blanks.
std::string TrimRight(std::string_view text);

}  // namespace kit
