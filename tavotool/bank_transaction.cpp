// SPDX-License-Identifier: MIT
// Dates and amounts as the banks' files write them.
#include "tavotool/bank_transaction.h"

#include <cctype>
#include <chrono>

namespace tavotool {

// Reads dates and amounts as banks write them, giving no value when the text does not fit.
// DateByFormat walks the text and the format side by side, and CheckDateFormat vets such a format
// beforehand, since the walk itself does not report an unknown letter. AmountText keeps the amount
// as text, so nothing is rounded here.
std::optional<Date> DateByFormat(std::string_view text, std::string_view format) {
  int year = -1, month = -1, day = -1;
  std::size_t t = 0;
  for (std::size_t f = 0; f < format.size(); ++f) {
    if (format[f] != '%' || f + 1 >= format.size()) {
      if (t >= text.size() || text[t] != format[f]) return std::nullopt;
      ++t;
      continue;
    }
    const char what = format[++f];
    // %d and %m take one or two digits, %y needs two and %Y four. Digits are taken greedily, so
    // "3/7/2024" fits %d/%m/%Y, but "372024" under %d%m%Y reads day 37 and fails.
    const std::size_t most = what == 'Y' ? 4 : 2, least = what == 'Y' ? 4 : what == 'y' ? 2 : 1;
    int value = 0;
    std::size_t digits = 0;
    while (digits < most && t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) {
      value = value * 10 + (text[t++] - '0');
      ++digits;
    }
    if (digits < least) return std::nullopt;
    if (what == 'd') day = value;
    if (what == 'm') month = value;
    if (what == 'Y') year = value;
    // 79 becomes 2079 and 80 becomes 1980.
    if (what == 'y') year = value < 80 ? 2000 + value : 1900 + value;
  }
  // Text left over fails, and so does a part the format never set, which is still -1; this also
  // keeps negatives out of the unsigned casts below.
  if (t != text.size() || year < 0 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // Refuses days the month does not have, such as 29 February 2023.
  if (!ymd.ok()) return std::nullopt;
  return Date{year, month, day};
}

std::string CheckDateFormat(std::string& format) {
  bool d = false, m = false, y = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A % at the very end gives a zero character, which the message below shows as a bare %.
    const char what = i + 1 < format.size() ? format[++i] : '\0';
    if (what == 'd')
      d = true;
    else if (what == 'm')
      m = true;
    else if (what == 'y' || what == 'Y')
      y = true;
    else
      return "\"" + format + "\" has %" + std::string(what ? 1 : 0, what) +
             ", which is none of %d, %m, %y and %Y";
  }
  if (!d || !m || !y)
    return "\"" + format + "\" needs a day (%d), a month (%m) and a year (%y or %Y)";
  return {};
}

std::optional<std::string> AmountText(std::string_view text, bool decimal_comma) {
  const char point = decimal_comma ? ',' : '.', thousands = decimal_comma ? '.' : ',';
  std::string out;
  bool digits = false, fraction = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c == thousands) {
      // Three digits to a group, or it was meant as the decimal mark: 12,50 is no 1250.
      const auto digit = [&](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
      };
      if (!digits || fraction || !digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4))
        return std::nullopt;
      continue;
    }
    // A sign counts only before anything is written to out, so "12-" and "--5" are refused; a plus
    // is left out of the result.
    if ((c == '-' || c == '+') && out.empty()) {
      if (c == '-') out += '-';
      continue;
    }
    if (c == point && !fraction) {
      fraction = true;
      out += '.';
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits = true;
    out += c;
  }
  // A lone sign, a lone decimal mark or blank text gets this far without a digit.
  if (!digits) return std::nullopt;
  return out;
}

}  // namespace tavotool
