// SPDX-License-Identifier: MIT
#include "kit/console/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/console/text.h"

namespace kit {
namespace {

// Rounds value * 10^decimals to a whole number, ties to even, in long double so that the
// decimal tie of a value such as 0.125 is seen as one. Plain arithmetic, not the maths library,
// which would be one more shared library in every module's memory for this one call.
long double ScaledHalfEven(double value, int decimals) {
  long double power = 1;  // exact up to 10^27
  for (int i = 0; i < decimals; ++i) power *= 10;
  const long double scaled = static_cast<long double>(value) * power;
  if (!(std::fabs(scaled) < 0x1p62L)) return scaled;  // already whole, or not a number
  const auto whole = static_cast<long long>(scaled);  // toward zero
  const long double rest = scaled - static_cast<long double>(whole);  // exact
  const bool odd = whole % 2 != 0;
  long long rounded = whole;
  if (rest > 0.5L || (rest == 0.5L && odd)) ++rounded;
  if (rest < -0.5L || (rest == -0.5L && odd)) --rounded;
  return static_cast<long double>(rounded);
}

}  // namespace

long RoundHalfEven(double value) {
  return static_cast<long>(ScaledHalfEven(value, 0));
}

std::string NumberText(double value) {
  float single = static_cast<float>(value);
  // A negative zero (a negated zero, or a value too small for a single) prints " 0", not " -0".
  if (single == 0) single = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(single));
  std::string s = buf;
  // "1.5E+07" stays; "0.25" becomes ".25", "-0.25" becomes "-.25".
  if (s.rfind("0.", 0) == 0) s = s.substr(1);
  if (s.rfind("-0.", 0) == 0) s = "-" + s.substr(2);
  const std::size_t e = s.find('E');
  if (e != std::string::npos) {
    // Two exponent digits at least, as BASIC shows them.
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    const char sign = exponent[0];
    std::string digits = exponent.substr(1);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    s = mantissa + "E" + sign + digits;
  }
  return (single >= 0 ? " " : "") + s;
}

double NumberValue(std::string_view text) {
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') compact += c;
  // The longest leading part that reads as a number, with D as an exponent letter too.
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) ++i;
    return i > start;
  };
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
  bool any = digits();
  if (i < compact.size() && compact[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return 0;
  std::size_t end = i;
  if (i < compact.size() && (UpperAscii(compact[i]) == 'E' || UpperAscii(compact[i]) == 'D')) {
    ++i;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
    if (digits()) {
      compact[end] = 'E';
      end = i;
    }
  }
  return std::strtod(compact.substr(0, end).c_str(), nullptr);
}

std::string FormatPicture(double value, std::string_view picture) {
  const bool trailing_sign = !picture.empty() && picture.back() == '+';
  if (trailing_sign) picture.remove_suffix(1);
  const std::size_t point = picture.find('.');
  const int int_places = static_cast<int>(point == std::string_view::npos ? picture.size() : point);
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  const long double scaled = ScaledHalfEven(value, decimals);
  const bool negative = scaled < 0;
  const long double magnitude = std::fabs(scaled);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0Lf", magnitude);
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= decimals)
    digits = std::string(static_cast<std::size_t>(decimals + 1) - digits.size(), '0') + digits;
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  const std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  // A leading zero only where the picture has room for it.
  if (whole == "0" && int_places == 0) whole.clear();
  std::string body = whole;
  if (negative && !trailing_sign) body = "-" + body;
  std::string out;
  if (static_cast<int>(body.size()) > int_places) {
    out = "%" + body;
  } else {
    out = std::string(static_cast<std::size_t>(int_places) - body.size(), ' ') + body;
  }
  if (point != std::string_view::npos) out += "." + fraction;
  if (trailing_sign) out += negative ? "-" : "+";
  return out;
}

std::string QuotedLine(const std::vector<QuotedItem>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    if (const auto* text = std::get_if<std::string>(&items[i])) {
      out += '"' + *text + '"';
    } else {
      std::string digits = NumberText(std::get<double>(items[i]));
      if (!digits.empty() && digits[0] == ' ') digits.erase(0, 1);
      out += digits;
    }
  }
  return out;
}

}  // namespace kit
