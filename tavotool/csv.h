// SPDX-License-Identifier: MIT
#pragma once
// Comma-separated values as RFC 4180 has them: a header row, fields quoted when they hold a
// comma, a quote or a line break, records ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

struct CsvRecord {
  std::size_t line;  // where the record starts, from 1
  std::vector<std::string> fields;
};

// Every record after the header, which must name exactly `columns`; each record must have as
// many fields. Lines may end in CR LF or LF. Throws InputError naming `file` and the line.
std::vector<CsvRecord> ReadCsv(std::string_view text, const std::vector<std::string_view>& columns,
                               const std::string& file);

// One record: the fields, quoted where needed, and CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace tavotool
