// SPDX-License-Identifier: MIT
// Whether a date text stands within the first 11 characters of some line of a note file, found
// in large blocks of the file rather than line by line: the start's test looks at every line.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calendar {

// Lines are as TakeLine takes them and the text ends as AtTextEnd says. The file goes in
// block by block: the next bytes are read into Space(), then Take says how many there were.
class KeyScan {
 public:
  enum class Result { kGoOn, kFound, kTextEnd };
  explicit KeyScan(std::string_view date_text);  // not empty
  std::span<char> Space();
  Result Take(std::size_t count);

 private:
  std::string date_;
  std::vector<char> buffer_;
  std::size_t size_;  // bytes in the buffer, the carried ones included
  std::size_t from_;  // the first place not yet tried as the date's start
  std::size_t ends_;  // the first place not yet tried as the text's end
};

}  // namespace calendar
