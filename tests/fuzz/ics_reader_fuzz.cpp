// SPDX-License-Identifier: MIT
// The iCalendar reader on arbitrary bytes: a calendar or an InputError, never a crash or a hang.
#include <cstdint>
#include <string>
#include <vector>

#include "tavotool/ical_reader.h"
#include "tavotool/input_error.h"

std::vector<std::string> FuzzSeeds() {
  return {
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\nDTSTART;VALUE=DATE:20241225\r\n"
      "SUMMARY:Buy\r\nDESCRIPTION:Buy\\nCall\\, then\r\n  fold\r\nEND:VJOURNAL\r\n"
      "END:VCALENDAR\r\n",
      "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;TZID=America/New_York:20240101T230000\n"
      "RRULE:FREQ=DAILY\nEND:VEVENT\nEND:VCALENDAR\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tavotool::ReadCalendar(std::string(reinterpret_cast<const char*>(data), size), "IN.ICS",
                           [](icalcomponent*, std::size_t) {});
  } catch (const tavotool::InputError&) {
  }
  return 0;
}
