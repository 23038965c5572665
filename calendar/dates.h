// SPDX-License-Identifier: MIT
#pragma once
// Calendar arithmetic and the date text that keys the notes. Pure functions, so any program that
// reads or writes the note file can use them.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace calendar {

// The years the calendar shows: weekdays count from 1900, and a longer year would not fit the
// date text of a note header.
inline constexpr int kFirstYear = 1900, kLastYear = 9999;

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);  // 0 for a month outside 1 to 12
// 1 = Sunday ... 7 = Saturday, for the years from 1900 on.
int FirstWeekday(int month, int year);
std::string MonthName(int month);  // empty for a month outside 1 to 12
// "MM-DD-YYYY": two-digit month and day, the year's digits.
std::string DateText(int month, int day, int year);
// The date of a date text of four year digits, month 1 to 12 and day 1 to 31; none for other
// text.
struct TextDate {
  int month, day, year;
};
// Inline: the note file's scan parses every header's date.
inline std::optional<TextDate> ParseDateText(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  // Each place's digit; a byte that is none comes out above 9 (one test for all eight).
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i] - '0'); };
  if (std::max({at(0), at(1), at(3), at(4), at(6), at(7), at(8), at(9)}) > 9) return std::nullopt;
  const TextDate date{at(0) * 10 + at(1), at(3) * 10 + at(4),
                      ((at(6) * 10 + at(7)) * 10 + at(8)) * 10 + at(9)};
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

}  // namespace calendar
