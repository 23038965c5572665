// SPDX-License-Identifier: MIT
#include "tavotool/csv.h"

#include "tavotool/input_error.h"

namespace tavotool {
namespace {

// The records of `text` as fields, without checking their count.
std::vector<CsvRecord> SplitRecords(std::string_view text, const std::string& file) {
  std::vector<CsvRecord> records;
  std::size_t line = 1, i = 0;
  while (i < text.size()) {
    CsvRecord record{line, {}};
    std::string field;
    for (;;) {
      if (i < text.size() && text[i] == '"') {
        const std::size_t opened = line;
        ++i;
        for (;;) {
          if (i >= text.size())
            throw InputErrorAt(file, opened, "a quoted field that is never closed");
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
          throw InputErrorAt(file, line, "text after the closing quote of a field");
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') throw InputErrorAt(file, line, "a quote inside an unquoted field");
          field += text[i++];
        }
      }
      record.fields.push_back(std::move(field));
      field.clear();
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size()) {
        if (text[i] != '\n') throw InputErrorAt(file, line, "a carriage return inside a field");
        ++i;
        ++line;
      }
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

std::vector<CsvRecord> ReadCsv(std::string_view text, const std::vector<std::string_view>& columns,
                               const std::string& file) {
  std::vector<CsvRecord> records = SplitRecords(text, file);
  if (records.empty()) throw InputErrorAt(file, 0, "no header row");
  const std::vector<std::string>& header = records.front().fields;
  if (header != std::vector<std::string>(columns.begin(), columns.end())) {
    std::string want;
    for (std::string_view c : columns) {
      if (!want.empty()) want += ',';
      want += c;
    }
    throw InputErrorAt(file, 1, "the header row must be " + want);
  }
  records.erase(records.begin());
  for (const CsvRecord& r : records)
    if (r.fields.size() != columns.size())
      throw InputErrorAt(file, r.line,
                         std::to_string(r.fields.size()) + " fields where there are " +
                             std::to_string(columns.size()) + " columns");
  return records;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f) line += ',';
    const std::string& v = fields[f];
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
      line += v;
      continue;
    }
    line += '"';
    for (char c : v) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace tavotool
