// SPDX-License-Identifier: MIT
// The dates' bits, and the years' range grown at either end as dates come.
#include "calendar/date_set.h"

namespace calendar {
namespace {

// Dates map to bits in six 64-bit words a year, 31 to a month: 1 March is bit 62 of the first
// word, 3 March bit 0 of the second. Add stretches the run of years to reach its date before
// setting the bit, and Has answers false outside that run.
int Bit(int month, int day) {
  return (month - 1) * 31 + day - 1;
}

}  // namespace

void DateSet::Add(int month, int day, int year) {
  if (years_.empty()) {
    first_year_ = year;
    years_.emplace_back();
  } else if (year < first_year_) {
    // Blank years fill the gap: with 2000 first, adding 1997 inserts three and 2000 moves to index
    // 3.
    years_.insert(years_.begin(), static_cast<std::size_t>(first_year_ - year), Year{});
    first_year_ = year;
  } else if (year - first_year_ >= static_cast<int>(years_.size())) {
    years_.resize(static_cast<std::size_t>(year - first_year_ + 1));
  }
  const int bit = Bit(month, day);
  years_[static_cast<std::size_t>(year - first_year_)][static_cast<std::size_t>(bit / 64)] |=
      std::uint64_t{1} << (bit % 64);
}

bool DateSet::Has(int month, int day, int year) const {
  if (years_.empty() || year < first_year_ || year - first_year_ >= static_cast<int>(years_.size()))
    return false;
  const int bit = Bit(month, day);
  return (years_[static_cast<std::size_t>(year - first_year_)]
                [static_cast<std::size_t>(bit / 64)] >>
          (bit % 64)) &
         1;
}

}  // namespace calendar
