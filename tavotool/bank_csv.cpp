// SPDX-License-Identifier: MIT
// Reading CSV into bank transactions, by header name or by a column map.
#include "tavotool/bank_csv.h"

#include <algorithm>

#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {

// Turns CSV rows into BankTransaction values by way of names_, which says for each column position
// what it holds. The constructor fills names_ from the caller's column list or, through Header,
// from the first row. Next then reads one row at a time, finds its fields through At and converts
// the date and amount. CheckColumnSet puts the same demands on a header row as on a list given by
// the user. Malformed rows end in an exception that carries the path and line.
std::string CheckColumns(std::string& name) {
  for (std::string_view c : kBankColumns)
    if (IEquals(name, c)) return {};
  std::string list;
  for (std::string_view c : kBankColumns) list += (list.empty() ? "" : ", ") + std::string(c);
  return "\"" + name + "\" is no column it reads; it takes " + list;
}

std::string CheckColumnSet(const std::vector<std::string>& columns) {
  const auto count = [&](std::string_view n) {
    return std::count_if(columns.begin(), columns.end(),
                         [&](const std::string& c) { return IEquals(c, n); });
  };
  // "skip" may repeat because several columns can be passed over, while any other name must lead
  // to one position.
  for (std::string_view c : kBankColumns)
    if (c != "skip" && count(c) > 1) return "\"" + std::string(c) + "\" twice";
  if (count("date") == 0) return "no date column; it needs date and amount (or debit and credit)";
  if (count("amount") == 0 && count("debit") + count("credit") == 0)
    return "no amount column; it needs date and amount (or debit and credit)";
  return {};
}

BankCsvReader::BankCsvReader(InputLines& lines, const std::vector<std::string>& columns,
                             std::string date_format, bool decimal_comma)
    : lines_(lines),
      rows_(lines),
      date_format_(date_format.empty() ? "%Y-%m-%d" : std::move(date_format)),
      decimal_comma_(decimal_comma),
      by_position_(!columns.empty()) {
  for (const std::string& c : columns) {
    std::string name;
    for (char ch : c) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // An empty name is one that At is not asked for, so the column still counts towards the row's
    // width but is not read.
    names_.push_back(name == "skip" ? "" : name);
  }
  header_.assign(names_.size(), "");  // a skipped column is no loss
  // By position the first row stays unread here; Next decides from its date whether it is a header
  // or a transaction.
  if (by_position_) return;
  if (!rows_.Next(row_)) throw InputErrorAt(lines_.Path(), 0, "no header row");
  Header(row_.fields);
}

void BankCsvReader::Header(const std::vector<std::string>& names) {
  // The last element is left out, so "skip" must stay at the end of kBankColumns: it is a word for
  // --columns, not a header to look for.
  std::vector<std::string_view> read(kBankColumns.begin(), kBankColumns.end() - 1);
  std::vector<std::string> unknown;
  const auto at = ColumnsByName(names, read, unknown);
  // Columns not recognised keep an empty name here while header_ keeps their title, and Next
  // reports that pair as dropped.
  names_.assign(names.size(), "");
  header_.clear();
  for (std::size_t n = 0; n < read.size(); ++n)
    if (at[n]) names_[*at[n]] = std::string(read[n]);
  for (const std::string& h : names) header_.emplace_back(Trimmed(h));
  if (const std::string wrong = CheckColumnSet(names_); !wrong.empty())
    throw InputErrorAt(lines_.Path(), 1,
                       "the header row has " + wrong + " (a bank's own columns: --columns)");
}

std::optional<std::size_t> BankCsvReader::At(std::string_view name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names_.begin());
}

bool BankCsvReader::Next(BankTransaction& t) {
  if (!rows_.Next(row_)) return false;
  const std::string& file = lines_.Path();
  const std::vector<std::string>& f = row_.fields;
  if (f.size() != names_.size())
    throw InputErrorAt(file, row_.line,
                       std::to_string(f.size()) + " fields where there are " +
                           std::to_string(names_.size()) + " columns");
  // Text fields as written (a code may start with a blank); the rest without blanks around.
  const auto text = [&](std::string_view name) -> std::string {
    // A column the file does not have reads as empty text, so optional ones need no test of their
    // own.
    const auto at = At(name);
    return at ? f[*at] : std::string();
  };
  const auto field = [&](std::string_view name) { return std::string(Trimmed(text(name))); };
  // Starting afresh matters because the caller may pass the same object for each row, and dropped
  // is only ever appended to.
  t = BankTransaction{};
  t.line = row_.line;
  t.date = DateByFormat(field("date"), date_format_);
  // A bank's file by position starts with its own header row, known by a date that is none.
  if (by_position_ && row_.line == 1 && !t.date) return Next(t);
  t.type = field("type");
  t.check = field("check");
  t.memo = text("memo");
  t.category = text("category");
  const std::string cleared = field("cleared");
  if (!cleared.empty() && !IEquals(cleared, "yes") && !IEquals(cleared, "no"))
    throw InputErrorAt(file, row_.line, "cleared must be yes or no");
  t.cleared = IEquals(cleared, "yes");
  const auto amount = [&](std::string_view name) {
    const std::string text = field(name);
    const auto a = AmountText(text, decimal_comma_);
    if (!a)
      throw InputErrorAt(file, row_.line,
                         "an amount that is no number: \"" + Printable(text) + "\"");
    return *a;
  };
  // An amount column wins; debit and credit are not looked at when there is one.
  if (At("amount")) {
    t.amount = amount("amount");
  } else {
    // Money out in one column, money in in the other: one of them is given.
    const bool debit = !field("debit").empty(), credit = !field("credit").empty();
    // Equal flags mean both cells are filled or both are empty, and neither case tells which
    // amount counts.
    if (debit == credit)
      throw InputErrorAt(file, row_.line, "not one of debit and credit holds the amount");
    t.amount = debit ? amount("debit") : amount("credit");
    // The column decides the sign, whatever the bank wrote: a debit of "12.50" or "-12.50" gives
    // "-12.50", a credit of "-5" gives "5". AmountText returns at least one digit, so there is a
    // first character to look at.
    if (debit && t.amount[0] != '-') t.amount.insert(0, "-");
    if (credit && t.amount[0] == '-') t.amount.erase(0, 1);
  }
  // Our own type column says the sign, as the checkbook's entry does.
  t.type_gives_sign = !t.type.empty();
  // The width check above keeps names_ and header_ in range here. A balance column has a name, so
  // it is neither read nor reported as dropped.
  for (std::size_t i = 0; i < f.size(); ++i)
    if (names_[i].empty() && !header_[i].empty() && !Trimmed(f[i]).empty())
      t.dropped.push_back(header_[i]);
  return true;
}

}  // namespace tavotool
