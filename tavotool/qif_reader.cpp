// SPDX-License-Identifier: MIT
// The QIF reader: one record a "^", one field a line, its letter first.
#include "tavotool/qif_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "kit/console/text.h"
#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

// Splits the text at / - . or ' into three numbers, passing over blanks as in "3/ 5/91"; a
// separator with no digits before it, a third separator or a stray character gives none. The order
// of the parts is settled after the loop, when the separators and the length of the first part are
// known.
std::optional<Date> UsualQifDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  std::size_t n = 0;
  bool apostrophe = false, dots = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (n >= 3) return std::nullopt;
      parts[n] = parts[n] * 10 + (c - '0');
      ++digits[n];
    } else if (c == '/' || c == '-' || c == '.' || c == '\'') {
      if (digits[n] == 0 || ++n >= 3) return std::nullopt;
      apostrophe = apostrophe || c == '\'';
      dots = dots || c == '.';
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  if (n != 2 || digits[2] == 0) return std::nullopt;
  int year, month, day;
  // Four digits in front mean year first: "1991-03-15" gives 1991, 3, 15 whatever the separators.
  if (digits[0] == 4) {
    year = parts[0], month = parts[1], day = parts[2];
  } else {
    // Dots are the European order; the rest is the American one.
    month = dots ? parts[1] : parts[0];
    day = dots ? parts[0] : parts[1];
    year = parts[2];
    // A year of one or two digits needs a century: 91 becomes 1991 and 05 becomes 2005, but after
    // an apostrophe it is always 20YY, so '85 is 2085.
    if (digits[2] <= 2) year += apostrophe ? 2000 : year < 80 ? 2000 : 1900;
  }
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return DateByFormat(iso, "%Y-%m-%d");
}

}  // namespace

// Gathers field lines into t until a ^ closes them. section_ outlives the call, so one !Type line
// covers all the transactions that follow it.
bool QifReader::Next(BankTransaction& t) {
  t = BankTransaction{};
  std::string payee, memo, fault;
  std::size_t fault_line = 0;
  bool any = false, has_t = false;
  // An unreadable field does not throw at once: the lines up to the ^ are still consumed, so a
  // caller that skips the bad transaction goes on at the next one. The first fault and its line
  // are the ones reported.
  const auto bad = [&](const std::string& why) {
    if (fault.empty()) {
      fault = why;
      fault_line = lines_.Number();
    }
  };
  // Names each kind of loss once: three split lines give one entry.
  const auto dropped = [&](const char* what) {
    if (std::find(t.dropped.begin(), t.dropped.end(), what) == t.dropped.end())
      t.dropped.push_back(what);
  };
  while (lines_.Next(line_)) {
    const std::string_view l = Trimmed(line_);
    if (l.empty()) continue;
    if (l[0] == '!') {
      const std::string head = kit::UpperAscii(l);
      // These lines leave the section as it was.
      if (head.rfind("!OPTION", 0) == 0 || head.rfind("!CLEAR", 0) == 0) continue;
      section_ = head == "!TYPE:BANK" || head == "!TYPE:CCARD" || head == "!TYPE:CASH"
                     ? Section::kBank
                     : Section::kOther;  // accounts, categories, investments: not the register's
      continue;
    }
    if (section_ == Section::kNone)
      throw InputErrorAt(lines_.Path(), lines_.Number(),
                         "a line before the first !Type line: not a QIF file");
    if (l[0] == '^') {
      // A ^ with no fields before it, or one closing an entry of another section, ends no
      // transaction.
      if (section_ != Section::kBank || !any) {
        any = false;
        continue;
      }
      if (!fault.empty()) throw InputErrorAt(lines_.Path(), fault_line, fault);
      if (!has_t) throw InputErrorAt(lines_.Path(), t.line, "a transaction without an amount (T)");
      // The payee becomes the memo, and M stands in when P is empty. M counts as dropped when both
      // are there and differ.
      t.memo = payee.empty() ? memo : payee;
      if (!payee.empty() && !memo.empty() && memo != payee) dropped("memo (M)");
      return true;
    }
    if (section_ != Section::kBank) continue;
    if (!any) t.line = lines_.Number();
    any = true;
    const std::string value(Trimmed(l.substr(1)));
    switch (kit::UpperAscii(l[0])) {
      case 'D':
        t.date = date_format_.empty() ? UsualQifDate(value) : DateByFormat(value, date_format_);
        if (!t.date) bad("a date that is none of the forms read: \"" + Printable(value) + "\"");
        break;
      case 'T':
      case 'U':
        // A T replaces an earlier U, while a U after a readable T is passed over.
        if (has_t && kit::UpperAscii(l[0]) == 'U') break;  // T and U say the same
        if (const auto a = AmountText(value, decimal_comma_)) {
          t.amount = *a;
          has_t = true;
        } else {
          bad("an amount that is no number: \"" + Printable(value) + "\"");
        }
        break;
      case 'N':
        if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
          t.check = value;
        else if (!value.empty())
          dropped("number (N)");  // ATM, DEP, TXFR: the sign says as much
        break;
      case 'P':
        payee = value;
        break;
      case 'M':
        memo = value;
        break;
      case 'L':
        t.category = value;
        break;
      case 'C':
        t.cleared = !value.empty();  // *, c (cleared), X, R (reconciled)
        break;
      case 'A':
        dropped("address (A)");
        break;
      case 'S':
      case 'E':
      case '$':
        dropped("split (S, E, $)");
        break;
      default:
        dropped("other QIF line");
    }
  }
  // Input that ends inside a transaction may lack some of its fields, so it is refused rather than
  // returned.
  if (any && section_ == Section::kBank)
    throw InputErrorAt(lines_.Path(), t.line, "the transaction begun here has no closing ^");
  return false;
}

}  // namespace tavotool
