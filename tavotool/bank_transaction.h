// SPDX-License-Identifier: MIT
// One transaction from a bank's file (CSV, QIF, OFX) on its way into the register, and the
// reading of its dates and amounts as banks write them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

struct Date {
  int year, month, day;
};

struct BankTransaction {
  std::size_t line = 0;
  std::optional<Date> date;  // none when the file's date is no date
  std::string type;          // Deposit, Withdraw, Acct.Fee, Interest, Check; empty: by the sign
  std::string check, memo, category;
  bool cleared = false;
  bool type_gives_sign = false;      // else a type that the amount's sign contradicts yields
  std::string amount;                // decimal digits with a point, as written
  std::string fitid;                 // the bank's own id of it (OFX), with its account's
  std::vector<std::string> dropped;  // what the register has no field for, by name
};

// A date by `format` (%d %m %y %Y and the marks between them; %y below 80 is 20YY); none when
// the text does not match or is no day of the calendar.
std::optional<Date> DateByFormat(std::string_view text, std::string_view format);

// An empty text when `format` is one DateByFormat reads, else what is wrong with it; for
// --date-format.
std::string CheckDateFormat(std::string& format);

// "1,234.50", "-12", "+3.5", "1.234,50" with `decimal_comma`, as "1234.50"; none when it is no
// amount. Blanks go; a thousands mark is the other of comma and point.
std::optional<std::string> AmountText(std::string_view text, bool decimal_comma);

}  // namespace tavotool
