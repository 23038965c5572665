#pragma once
// Which entries the search criteria select.
#include <array>
#include <string>
#include <string_view>

#include "phone/records.h"

namespace phone {

// The six search criteria in field order; "?" matches anything.
using Criteria = std::array<std::string, kFieldCount>;

// Every criterion other than "?" occurs in its field taken at full width: name, address, city
// and state without regard to case, zip and phone exactly.
bool Matches(const PhoneEntry& e, const Criteria& criteria);

}  // namespace phone
