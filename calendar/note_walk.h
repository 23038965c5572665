// SPDX-License-Identifier: MIT
#pragma once
// What a walk over a note file's lines knows before a line: how many of the lines ahead are the
// text of the note whose header it passed. From the file's start that is known (none). From a
// line elsewhere any number a header's count can give is possible, and the lines passed narrow
// them down: once one is left the walk knows where it is, as if it had come from the start.
#include <bitset>
#include <optional>
#include <string_view>

#include "calendar/note_format.h"

namespace calendar {

class WalkStates {
 public:
  static WalkStates Any();
  static WalkStates TextLinesAhead(int count);  // known

  // The states before the next line, once `line` is passed.
  void Pass(std::string_view line);
  // The number of text lines ahead, once only one is possible.
  std::optional<int> Known() const;

 private:
  std::bitset<kMostTextLines + 1> states_;  // bit n: n text lines ahead is possible
};

}  // namespace calendar
