// SPDX-License-Identifier: MIT
#pragma once
// The calendar's colour roles, as slots of the standard colour scheme.

namespace calendar {

enum Slot : int {
  kToday = 3,       // the "Current Date: " line
  kHeading = 4,     // "Change Calender", the weekday header, list heading and prompts
  kTitle = 6,       // "Calender Note Pad", the key names of the help text
  kEmphasis = 7,    // the month and year; ESC, Y, N and D inside prompts
  kLabel = 8,       // the rule under the weekday header; "Note posted for "
  kHighlight = 9,   // the date in the posting headline; ENTER inside prompts
  kBox = 10,        // the inner double-line box; the posting box
  kHotLetter = 11,  // the top bar's hot letters, the steady indicator, the listed dates
  kFrame = 12,      // the outer single-line frame
  kNoteText = 13,   // the text lines of notes
};

}  // namespace calendar
