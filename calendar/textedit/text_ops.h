// SPDX-License-Identifier: MIT
#pragma once
// The text measures the editor wraps and moves by; columns count from 1.
#include <string>
#include <string_view>

namespace calendar::textedit {

inline constexpr char kParagraphMark = 20;  // a line led by it is never joined to the one above

// Empty, or blanks and NULs only.
bool IsBlank(std::string_view text);
// Blanks and NULs at the start.
int LeadingBlanks(std::string_view text);
// The blanks put between two pieces joined into one line: 2 after ".", "!" or "?", none after a
// blank or for an empty text, else 1.
int SentenceGap(std::string_view text);
// The last blank at or before `column`; 0 when there is none.
int FindBlankBack(int column, std::string_view text);
// The characters that end a word, and the place behind a line's end.
bool IsWordDelimiter(std::string_view text, int column);

}  // namespace calendar::textedit
