// SPDX-License-Identifier: MIT
// The calendar arithmetic against known dates.
#include "calendar/dates.h"

#include <gtest/gtest.h>

namespace {

using namespace calendar;

// The century years test both halves of the rule: 1900 and 2100 divide by 100 but not by 400 and
// have no leap day, while 2000 divides by 400 and has one.
TEST(Dates, LeapYearsAndMonthLengths) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  // Months outside 1 to 12 have no days; the result is 0, not an error.
  EXPECT_EQ(DaysInMonth(13, 2000), 0);
  EXPECT_EQ(DaysInMonth(0, 2000), 0);
  EXPECT_EQ(DaysInMonth(4, 2000), 30);
  EXPECT_EQ(DaysInMonth(12, 2000), 31);
}

struct WeekdayCase {
  int month, year, weekday;  // 1 = Sunday
};

// Neighbouring cases check each other: January 1900 begins on a Monday (2), and its 31 days, four
// weeks and three days, move February to Thursday (5). March 2000 comes right only if the leap day
// is counted, January 2101 only if 2100 has none.
TEST(Dates, FirstWeekday) {
  for (const WeekdayCase c : std::initializer_list<WeekdayCase>{{1, 1900, 2},
                                                                {2, 1900, 5},
                                                                {3, 2000, 4},
                                                                {1, 2024, 2},
                                                                {12, 2024, 1},
                                                                {1, 2101, 7},
                                                                {1, 2022, 7},
                                                                {2, 2015, 1},
                                                                {12, 9999, 4}})
    EXPECT_EQ(FirstWeekday(c.month, c.year), c.weekday) << c.month << "/" << c.year;
}

// DateText takes month, day, year and pads month and day to two digits. A month number without a
// name gives an empty text.
TEST(Dates, NamesAndTexts) {
  EXPECT_EQ(MonthName(9), "September");
  EXPECT_EQ(MonthName(5), "May");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), "");
  EXPECT_EQ(MonthName(13), "");
  EXPECT_EQ(DateText(3, 7, 2024), "03-07-2024");
  EXPECT_EQ(DateText(12, 25, 1900), "12-25-1900");
}

}  // namespace
