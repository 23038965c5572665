// SPDX-License-Identifier: MIT
// Leap years, month lengths, the weekday of a month's first day, the names of the months and the
// date text.
#include "calendar/dates.h"

#include <cstdint>
#include <string_view>

#include "kit/console/text.h"

namespace calendar {
namespace {

constexpr std::string_view kMonthNames =
    "January   February  March     April     "
    "May       June      July      August    "
    "September October   November  December  ";
constexpr std::size_t kNameField = 10;

std::string TwoDigits(int n) {
  return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && !(year % 100 == 0 && year % 400 != 0);
}

int DaysInMonth(int month, int year) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return month >= 1 && month <= 12 ? 31 : 0;
  }
}

int FirstWeekday(int month, int year) {
  // Days from 1 January 1900: past 73,000 after 2100, so 32 bits.
  std::int32_t days = (year - 1900) * std::int32_t{365};
  for (int y = 1900; y <= year - 1; y += 4)
    if (IsLeapYear(y)) ++days;
  for (int m = 1; m < month; ++m) days += DaysInMonth(m, year);
  const int weekday = static_cast<int>(days % 7) + 2;  // 1 January 1900 was a Monday
  return weekday == 8 ? 1 : weekday;
}

std::string MonthName(int month) {
  if (month < 1 || month > 12) return {};
  std::string_view field = kMonthNames.substr((month - 1) * kNameField, kNameField);
  return kit::TrimRight(field);
}

std::string DateText(int month, int day, int year) {
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + std::to_string(year);
}

}  // namespace calendar
