#include "phone/matching.h"

namespace phone {

std::string UpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool Matches(const PhoneEntry& e, const Criteria& criteria) {
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& criterion = criteria[static_cast<std::size_t>(i)];
    if (criterion == "?") continue;
    const Field f = static_cast<Field>(i + 1);
    const std::string_view field = e.FieldText(f);
    const bool exact = f == Field::kZip || f == Field::kPhone;
    const bool found = exact ? field.find(criterion) != std::string_view::npos
                             : UpperAscii(field).find(UpperAscii(criterion)) != std::string::npos;
    if (!found) return false;
  }
  return true;
}

}  // namespace phone
