// SPDX-License-Identifier: MIT
// Every date text that stands within the first 11 characters of some line of a note file (where
// a note's header holds its date), found in large blocks of the file rather than line by line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "calendar/date_index.h"

namespace calendar {

// The dates of "MM-DD-YYYY" texts at a line's start or one character after it; lines are as
// TakeLine takes them and the text ends as AtTextEnd says. A date after a header mark that
// starts a line also gives that line's place. The file goes in block by block: the next bytes
// are read into Space(), then Take says how many there were.
class KeyScan {
 public:
  explicit KeyScan(DateIndex& found);  // the dates are added to it
  std::span<char> Space();
  // False once the text has ended, at a Ctrl-Z that starts a line or when `count` is 0.
  bool Take(std::size_t count);

 private:
  DateIndex& found_;
  std::vector<char> buffer_;
  std::uint64_t dropped_ = 0;  // the file's bytes moved out of the buffer's front
  std::size_t size_;           // bytes in the buffer, the carried ones included
  std::size_t from_;           // the first place not yet tried as a date's start
  std::size_t ends_;           // the first place not yet tried as the text's end
};

}  // namespace calendar
