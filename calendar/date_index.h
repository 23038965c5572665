// SPDX-License-Identifier: MIT
#pragma once
// The dates of a note file as its scan finds them: every date that stands near a line's start,
// as a bit, and for the dates that follow a header mark at a line's start the places of the
// first and the last such line. A text line may look like a header, so the places only say
// where to look: a walk tells which lines are headers. Kept a year at a time over the years
// from the earliest to the latest one found, a year's places (6 KB) only once it has one, so
// the size follows the years the notes span, not how many notes there are.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calendar/dates.h"

namespace calendar {

class DateIndex {
 public:
  struct Span {
    std::uint64_t first, last;  // the places of the first and last header-like line
  };
  // Inline, as the scan adds a date for every note. Places come in the file's order.
  void AddNearLineStart(TextDate date) { SetBit(YearOf(date.year), date); }
  void AddHeaderLike(TextDate date, std::uint64_t place) {
    Year& year = YearOf(date.year);
    SetBit(year, date);
    if (!year.spans) year.spans = std::make_unique<Spans>();
    Slot& span = (*year.spans)[Slot::Of(date)];
    if (span.last == kNone) span.first = place;
    span.last = place;
  }

  bool NearLineStart(TextDate date) const;
  std::optional<Span> HeaderLike(TextDate date) const;
  void Clear() { years_.clear(); }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};
  struct Slot : Span {
    Slot() : Span{kNone, kNone} {}
    static std::size_t Of(TextDate date) {  // among a year's 12 x 31
      return static_cast<std::size_t>((date.month - 1) * 31 + date.day - 1);
    }
  };
  using Spans = std::array<Slot, 12 * 31>;
  struct Year {
    std::array<std::uint64_t, 6> bits{};  // bit Slot::Of
    std::unique_ptr<Spans> spans;
  };
  static void SetBit(Year& year, TextDate date) {
    const std::size_t bit = Slot::Of(date);
    year.bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  Year& YearOf(int year) {
    const auto at = static_cast<std::size_t>(year - first_year_);
    return !years_.empty() && year >= first_year_ && at < years_.size() ? years_[at] : Grow(year);
  }
  const Year* Find(int year) const;
  Year& Grow(int year);      // the range made to take the year in
  std::vector<Year> years_;  // from first_year_
  int first_year_ = 0;
};

}  // namespace calendar
