// SPDX-License-Identifier: MIT
#pragma once
// Which entries the search criteria select.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "phone/records.h"

namespace phone {

// The six search criteria in field order; "?" matches anything.
using Criteria = std::array<std::string, kFieldCount>;

// The criteria, prepared once, tested against records as DIALER.DAT holds them. An entry
// matches when every criterion other than "?" occurs in its field taken at full width: name,
// address, city and state without regard to case, zip and phone exactly.
class Matcher {
 public:
  explicit Matcher(const Criteria& criteria);
  bool Matches(std::string_view record) const;  // PhoneEntry::kSize bytes

 private:
  struct Test {
    Field field;
    std::string text;  // upper-cased when caseless
    bool caseless;
  };
  std::vector<Test> tests_;
};

}  // namespace phone
