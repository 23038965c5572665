// SPDX-License-Identifier: MIT
#include "kit/console/text.h"

namespace kit {

std::string UpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperAscii(c);
  return s;
}

}  // namespace kit
