// SPDX-License-Identifier: MIT
#pragma once
// The user's dial and hangup commands: words split as a shell splits plain words, and the dialled
// number put in as one argument of its own. No expansion, no shell.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Blanks and tabs separate words; single quotes keep everything up to the next one; a
// backslash keeps the next character; inside double quotes a backslash keeps only $ ` " and \.
// An unclosed quote or a backslash at the end throws std::invalid_argument.
std::vector<std::string> SplitWords(std::string_view text);

// Each "{number}" inside a word becomes the number; with none anywhere and append_when_absent,
// the number is one more word at the end.
std::vector<std::string> WithNumber(std::vector<std::string> words, std::string_view number,
                                    bool append_when_absent);

// What a dial string leaves for the command: digits, +, * and # are kept; blanks, dashes and
// brackets (visual separators) and the modifiers a modem acts on itself (W , ; T P, in either
// case) are dropped. Any other character refuses the whole string, as does one with nothing
// left to dial.
std::optional<std::string> NumberToDial(std::string_view dial_string);

}  // namespace host
