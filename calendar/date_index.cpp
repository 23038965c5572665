// SPDX-License-Identifier: MIT
// The years' range grown at either end as dates come, and the questions asked of it.
#include "calendar/date_index.h"

#include <algorithm>

namespace calendar {

// The index is one unbroken run of years in which years_[i] stands for first_year_ + i, with blank
// entries for years that have no dates. Growing downwards moves the old entries to the back: a
// range of 1999 to 2001 asked for 1996 gets six entries, the old three last. YearOf calls Grow
// only for a year outside the range, and the reference returned holds until the next growth.
DateIndex::Year& DateIndex::Grow(int year) {
  if (years_.empty()) {
    first_year_ = year;
    years_.emplace_back();
  } else if (year < first_year_) {
    std::vector<Year> grown(static_cast<std::size_t>(first_year_ - year) + years_.size());
    std::move(years_.begin(), years_.end(), grown.end() - static_cast<long>(years_.size()));
    years_ = std::move(grown);
    first_year_ = year;
  } else {
    years_.resize(static_cast<std::size_t>(year - first_year_ + 1));
  }
  return years_[static_cast<std::size_t>(year - first_year_)];
}

const DateIndex::Year* DateIndex::Find(int year) const {
  if (years_.empty() || year < first_year_ || year - first_year_ >= static_cast<int>(years_.size()))
    return nullptr;
  return &years_[static_cast<std::size_t>(year - first_year_)];
}

bool DateIndex::NearLineStart(TextDate date) const {
  const Year* year = Find(date.year);
  const std::size_t bit = Slot::Of(date);
  return year && (year->bits[bit / 64] >> (bit % 64)) & 1;
}

std::optional<DateIndex::Span> DateIndex::HeaderLike(TextDate date) const {
  const Year* year = Find(date.year);
  if (!year || !year->spans) return std::nullopt;
  const Span& span = (*year->spans)[Slot::Of(date)];
  // The year has places, but this date was never seen after a header mark.
  if (span.last == kNone) return std::nullopt;
  return span;
}

}  // namespace calendar
