// SPDX-License-Identifier: MIT
#pragma once
// iCalendar streams read entry by entry through libical.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tavotool/ical_library.h"

namespace tavotool {

// A content line longer than kMaxContentLine, and its length before the cut.
struct LineCut {
  std::size_t line, length;
};

// Each journal entry, event and to-do of every calendar in `text` (one after another, as
// `cat *.ics` gives them), in order, with the line it begins on; each is parsed with its own
// calendar's time zones. Returns the content lines that were cut. Throws InputError naming
// `file` and the line of the first fault: a line that is no content line or no UTF-8, a BEGIN
// and END that do not pair, an entry inside another one, text that is no VCALENDAR, or what
// the parser rejects. libical never sees an END without its BEGIN, so it has nothing to print.
using EntryVisit = std::function<void(icalcomponent* entry, std::size_t line)>;
std::vector<LineCut> ReadCalendar(std::string_view text, const std::string& file,
                                  const EntryVisit& visit);

}  // namespace tavotool
