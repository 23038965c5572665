// SPDX-License-Identifier: MIT
#pragma once
// Numbers as text, the way the classic BASIC runtime wrote and read them.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit {

// Decimal digits of a single-precision value: a leading blank for zero and positive values,
// "-" for negative ones; up to 7 significant digits, exponent form beyond.
std::string NumberText(double value);
// The leading number of a text (blanks skipped and ignored inside), 0 when there is none.
double NumberValue(std::string_view text);
// To an integer, halves to the even neighbour.
long RoundHalfEven(double value);
// A number through a picture such as "#######.##" or "#####.##+" (sign after the number);
// rounded halves to even; "%" in front when it does not fit.
std::string FormatPicture(double value, std::string_view picture);

// An item of a quoted line: a text goes out in double quotes, a number as plain digits.
using QuotedItem = std::variant<std::string, double>;
// The items separated by commas, as the runtime's WRITE # statement writes a line (without its
// line end): FileTable::WriteText(n, QuotedLine({...})).
std::string QuotedLine(const std::vector<QuotedItem>& items);

}  // namespace kit
