// SPDX-License-Identifier: MIT
// The register's transactions from CSV: our own columns found by their header names, or a
// bank's columns named in order with --columns.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tavotool/bank_transaction.h"
#include "tavotool/csv.h"

namespace tavotool {

// The names --columns takes.
inline const std::vector<std::string_view> kBankColumns{"date",     "type",    "check",  "memo",
                                                        "category", "cleared", "amount", "debit",
                                                        "credit",   "balance", "skip"};

// For --columns, each name: empty when it is one of kBankColumns, else what is wrong.
std::string CheckColumns(std::string& name);
// For --columns as a whole: a date and an amount (or debit and credit), none twice.
std::string CheckColumnSet(const std::vector<std::string>& columns);

class BankCsvReader {
 public:
  // `columns` empty: the header row names them. `date_format` empty: YYYY-MM-DD.
  BankCsvReader(InputLines& lines, const std::vector<std::string>& columns, std::string date_format,
                bool decimal_comma);
  bool Next(BankTransaction& t);

 private:
  std::optional<std::size_t> At(std::string_view name) const;
  void Header(const std::vector<std::string>& names);

  InputLines& lines_;
  CsvReader rows_;
  std::vector<std::string> names_;   // what each column holds, "" for one not read
  std::vector<std::string> header_;  // each column's header name, for one that is dropped
  std::string date_format_;
  bool decimal_comma_;
  bool by_position_;
  CsvRecord row_;
};

}  // namespace tavotool
