// SPDX-License-Identifier: MIT
#pragma once
// iCalendar content lines: read with their folding undone and their length bounded, and
// written folded at 75 octets.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

// Longer than any note can hold (five lines of 76): what lies beyond is cut on reading, so a
// line of many megabytes costs neither time nor memory.
inline constexpr std::size_t kMaxContentLine = 64 * 1024;

struct ContentLine {
  std::size_t line = 0;      // where it starts, from 1
  std::size_t offset = 0;    // of its first byte in the text
  std::string text;          // unfolded, without its line end
  std::size_t cut_from = 0;  // its length before the cut, when it was longer than the bound
};

// The content lines of a text in order, in one pass: each physical line is looked at once.
// Empty lines are passed over. A cut ends at a whole UTF-8 character and never leaves half an
// escape.
class ContentLines {
 public:
  explicit ContentLines(std::string_view text) : text_(text) {}
  bool Next(ContentLine& into);                // false at the end
  std::size_t Offset() const { return pos_; }  // of the line after the last one given

 private:
  std::string_view text_;
  std::size_t pos_ = 0, number_ = 0;
};

// `line` and CR LF, folded so that no physical line passes 75 octets and no UTF-8 character is
// split.
void WriteContentLine(std::ostream& out, std::string_view line);

}  // namespace tavotool
