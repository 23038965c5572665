// SPDX-License-Identifier: MIT
#pragma once
// Passwords as the page and password files store them: a check number from the password's
// length and six characters picked from the typed text. The picking and the numbers are build
// settings shared with the menu shell.
#include <string>
#include <string_view>

namespace pageedit {

struct Scrambled {
  double check = 0;
  std::string field;
};

// `typed` is the keys' texts joined, `keys` how many keys (0 to 6) made it.
Scrambled Scramble(std::string_view typed, int keys);
std::string_view NoPasswordMark();
// A key whose text holds a double quote, a line feed or Ctrl-Z cannot go into a quoted field:
// the shell's reader would end the item, the line or the file there.
bool StorableKeyText(std::string_view key_text);

}  // namespace pageedit
