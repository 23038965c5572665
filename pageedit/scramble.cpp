// SPDX-License-Identifier: MIT
// The scrambling of passwords, from the build's password settings.
#include "pageedit/scramble.h"

#include "pageedit/password_settings.h"

namespace pageedit {

Scrambled Scramble(std::string_view typed, int keys) {
  // A count outside 1 to 6 gives check 0 and an empty field; it also keeps the index keys - 1
  // within 0 to 5.
  if (keys < 1 || keys > 6) return {};
  Scrambled s;
  s.check = password_settings::kChecks[static_cast<std::size_t>(keys - 1)];
  for (int position : password_settings::kPositions[static_cast<std::size_t>(keys - 1)]) {
    // Positions count from 1; one past the end of the text stores a blank: position 4 of "ABC"
    // gives index 3.
    const std::size_t at = static_cast<std::size_t>(position - 1);
    s.field += at < typed.size() ? typed[at] : ' ';
  }
  return s;
}

std::string_view NoPasswordMark() {
  return password_settings::kNoPasswordMark;
}

bool StorableKeyText(std::string_view key_text) {
  return key_text.find_first_of(std::string_view("\"\n\x1A", 3)) == std::string_view::npos;
}

}  // namespace pageedit
