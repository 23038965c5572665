// SPDX-License-Identifier: MIT
#pragma once
// A set of dates as bits, a year's 12 x 31 of them at a time, over the years from the earliest to
// the latest one held: a few bytes for the dates of a note file however many notes it has.
#include <array>
#include <cstdint>
#include <vector>

namespace calendar {

class DateSet {
 public:
  // Month 1 to 12, day 1 to 31; any year.
  void Add(int month, int day, int year);
  bool Has(int month, int day, int year) const;
  void Clear() { years_.clear(); }

 private:
  using Year = std::array<std::uint64_t, 6>;  // bit (month - 1) * 31 + day - 1
  std::vector<Year> years_;                   // from first_year_
  int first_year_ = 0;
};

}  // namespace calendar
