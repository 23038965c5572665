// SPDX-License-Identifier: MIT
#pragma once
// Calendar arithmetic and the date text that keys the notes. Pure functions, so any program that
// reads or writes the note file can use them.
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
std::optional<TextDate> ParseDateText(std::string_view text);

}  // namespace calendar
