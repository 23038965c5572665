// SPDX-License-Identifier: MIT
// Measures of a line of text for wrapping and word moves.
#include "calendar/textedit/text_ops.h"

#include <algorithm>

namespace calendar::textedit {
namespace {

// Answers questions about a single line of text without changing it, for wrapping, joining and
// word moves. The functions keep no state and turn columns, counted from 1, into string indexes.
constexpr std::string_view kDelimiters = " ^*()[]-=+,.<>/\\";

bool BlankOrNul(char c) {
  return c == ' ' || c == '\0';
}

}  // namespace

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), BlankOrNul);
}

int LeadingBlanks(std::string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), BlankOrNul);
  return static_cast<int>(first - text.begin());
}

int SentenceGap(std::string_view text) {
  if (text.empty() || text.back() == ' ') return 0;
  return std::string_view(".!?").find(text.back()) != std::string_view::npos ? 2 : 1;
}

int FindBlankBack(int column, std::string_view text) {
  // A column behind the end starts at the last character: column 20 in "hello world" finds the
  // blank at 6.
  for (int c = std::min(column, static_cast<int>(text.size())); c >= 1; --c)
    if (text[static_cast<std::size_t>(c - 1)] == ' ') return c;
  return 0;
}

bool IsWordDelimiter(std::string_view text, int column) {
  // Keeps the index below in range, and lets a line's end close a word.
  if (column < 1 || column > static_cast<int>(text.size())) return true;
  return kDelimiters.find(text[static_cast<std::size_t>(column - 1)]) != std::string_view::npos;
}

}  // namespace calendar::textedit
