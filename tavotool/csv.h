// SPDX-License-Identifier: MIT
#pragma once
// Comma-separated values as RFC 4180 has them: a header row, fields quoted when they hold a
// comma, a quote or a line break, records ended by CR LF; read a record at a time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavotool/input_lines.h"

namespace tavotool {

struct CsvRecord {
  std::size_t line;  // where the record starts, from 1
  std::vector<std::string> fields;
};

class CsvReader {
 public:
  explicit CsvReader(InputLines& lines) : lines_(lines) {}
  // The next record; false at the end. A malformed record throws InputError naming the file
  // and its line, after it has been read past, so that the next call goes on after it.
  bool Next(CsvRecord& record);

 private:
  InputLines& lines_;
  std::string line_;
};

// Where each of `names` stands in a header row, matched without regard to case; a header name
// that is none of them is added to `unknown`.
std::vector<std::optional<std::size_t>> ColumnsByName(const std::vector<std::string>& header,
                                                      const std::vector<std::string_view>& names,
                                                      std::vector<std::string>& unknown);

// One record: the fields, quoted where needed, and CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace tavotool
