// SPDX-License-Identifier: MIT
#include "phone/matching.h"

#include <algorithm>

#include "kit/console/text.h"

namespace phone {
namespace {

// Tests a directory record against the search criteria. The constructor turns each criterion into
// a test and upper-cases the caseless ones once, so the search here folds only the field's
// characters. An empty text is found at once in any field.
bool ContainsCaseless(std::string_view field, std::string_view upper) {
  if (upper.size() > field.size()) return false;
  for (std::size_t at = 0; at + upper.size() <= field.size(); ++at) {
    std::size_t i = 0;
    while (i < upper.size() && kit::UpperAscii(field[at + i]) == upper[i]) ++i;
    if (i == upper.size()) return true;
  }
  return false;
}

}  // namespace

Matcher::Matcher(const Criteria& criteria) {
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& criterion = criteria[static_cast<std::size_t>(i)];
    // A "?" adds no test. With six of them tests_ stays empty, and all_of over nothing is true, so
    // every record matches.
    if (criterion == "?") continue;
    const Field f = static_cast<Field>(i + 1);
    const bool caseless = f != Field::kZip && f != Field::kPhone;
    tests_.push_back({f, caseless ? kit::UpperAscii(criterion) : criterion, caseless});
  }
}

bool Matcher::Matches(std::string_view record) const {
  return std::all_of(tests_.begin(), tests_.end(), [&](const Test& t) {
    const std::string_view field = FieldIn(record, t.field);
    return t.caseless ? ContainsCaseless(field, t.text)
                      : field.find(t.text) != std::string_view::npos;
  });
}

}  // namespace phone
