#include "phone/matching.h"

#include "kit/console/text.h"

namespace phone {

bool Matches(const PhoneEntry& e, const Criteria& criteria) {
  for (int i = 0; i < kFieldCount; ++i) {
    const std::string& criterion = criteria[static_cast<std::size_t>(i)];
    if (criterion == "?") continue;
    const Field f = static_cast<Field>(i + 1);
    const std::string_view field = e.FieldText(f);
    const bool exact = f == Field::kZip || f == Field::kPhone;
    const bool found =
        exact ? field.find(criterion) != std::string_view::npos
              : kit::UpperAscii(field).find(kit::UpperAscii(criterion)) != std::string::npos;
    if (!found) return false;
  }
  return true;
}

}  // namespace phone
