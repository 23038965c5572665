// SPDX-License-Identifier: MIT
#pragma once
// Text for the user's terminal outside the screen (a report on stderr after the screen is gone).
#include <string>
#include <string_view>

namespace host {

// `text` with every control character (C0 but for tab and line feed, DEL, and C1 in its UTF-8
// form) and every byte that is no part of valid UTF-8 (a code page 437 letter in a DOS name)
// written as \xNN, so that a file name or a setting's value never reaches the terminal as a
// control sequence. Valid UTF-8 text stays as it is.
std::string EscapeForTerminal(std::string_view text);

}  // namespace host
