// SPDX-License-Identifier: MIT
#pragma once
// Text to the first parallel printer, whose line is 80 characters wide: output that fills column
// 80 ends the printed line, and the next output starts a new one. A printer that is off line,
// out of paper or failing goes to the program's error policy.
#include <string_view>

namespace kit {

class Context;

void PrintText(Context& k, std::string_view text);
// The text, then carriage return and line feed.
void PrintLine(Context& k, std::string_view text = {});

}  // namespace kit
