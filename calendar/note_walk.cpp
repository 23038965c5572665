// SPDX-License-Identifier: MIT
// The walk's possible states as bits, moved on one line at a time.
#include "calendar/note_walk.h"

#include <algorithm>

namespace calendar {

WalkStates WalkStates::Any() {
  WalkStates any;
  any.states_.set();
  return any;
}

WalkStates WalkStates::TextLinesAhead(int count) {
  WalkStates known;
  known.states_.set(static_cast<std::size_t>(std::clamp(count, 0, kMostTextLines)));
  return known;
}

// Inside a note's text the line is one of its lines. Otherwise a header starts a note of as
// many lines as it counts (none when the count is below 1), and any other line is a stray one.
void WalkStates::Pass(std::string_view line) {
  const bool outside = states_.test(0);
  states_ >>= 1;
  if (!outside) return;
  const int count = IsNoteHeader(line) ? HeaderCount(line) : 0;
  states_.set(static_cast<std::size_t>(std::clamp(count, 0, kMostTextLines)));
}

std::optional<int> WalkStates::Known() const {
  if (states_.count() != 1) return std::nullopt;
  for (int n = 0;; ++n)
    if (states_.test(static_cast<std::size_t>(n))) return n;
}

}  // namespace calendar
