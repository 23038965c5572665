// SPDX-License-Identifier: MIT
#include "tavotool/csv.h"

#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {

// Turns input lines into CSV records and fields back into CSV lines. Next draws on the shared
// InputLines and pulls in further lines while a quoted field is open, so a record can span
// several. ColumnsByName matches a header's fields to the wanted names, and CsvLine does the
// quoting in the other direction. Next holds a fault back until the record is consumed, which
// leaves the reader at the following record when it throws.
bool CsvReader::Next(CsvRecord& record) {
  if (!lines_.Next(line_)) return false;
  record.line = lines_.Number();
  record.fields.clear();
  std::string field;
  std::string fault;  // the first fault; the record is read to its end all the same
  std::size_t fault_line = 0;
  // Takes the line number at the moment of the fault, which in a record of several lines can be
  // later than record.line.
  const auto bad = [&](const char* why) {
    if (fault.empty()) {
      fault = why;
      fault_line = lines_.Number();
    }
  };
  std::size_t i = 0;
  for (;;) {
    if (i < line_.size() && line_[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line_.size()) {
          // A line break inside the quotes belongs to the field.
          if (!lines_.Next(line_)) {
            if (fault.empty()) {
              fault = "a quoted field that is never closed";
              // By now the reader is at the end of the input, far from the open quote, so the
              // start of the record is named instead.
              fault_line = record.line;
            }
            break;
          }
          field += '\n';
          i = 0;
          continue;
        }
        if (line_[i] == '"') {
          // A doubled quote stands for one, so "a""b" gives a"b; a single one closes the field.
          if (i + 1 < line_.size() && line_[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line_[i++];
      }
      if (i < line_.size() && line_[i] != ',') {
        bad("text after the closing quote of a field");
        while (i < line_.size() && line_[i] != ',') field += line_[i++];
      }
    } else {
      while (i < line_.size() && line_[i] != ',') {
        if (line_[i] == '"') bad("a quote inside an unquoted field");
        if (line_[i] == '\r') bad("a carriage return inside a field");
        field += line_[i++];
      }
    }
    record.fields.push_back(std::move(field));
    field.clear();
    // A comma promises one more field, even an empty one: `a,` gives two fields, and an empty line
    // gives one empty field.
    if (i < line_.size() && line_[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  if (!fault.empty()) throw InputErrorAt(lines_.Path(), fault_line, fault);
  return true;
}

std::vector<std::optional<std::size_t>> ColumnsByName(const std::vector<std::string>& header,
                                                      const std::vector<std::string_view>& names,
                                                      std::vector<std::string>& unknown) {
  std::vector<std::optional<std::size_t>> at(names.size());
  for (std::size_t h = 0; h < header.size(); ++h) {
    bool known = false;
    for (std::size_t n = 0; n < names.size(); ++n)
      if (IEquals(Trimmed(header[h]), names[n]) && !at[n]) {
        // The first column of a name wins. A repeated one finds at[n] taken and ends up in
        // `unknown`.
        at[n] = h;
        known = true;
      }
    if (!known && !Trimmed(header[h]).empty()) unknown.push_back(std::string(Trimmed(header[h])));
  }
  return at;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f) line += ',';
    const std::string& v = fields[f];
    // Any of these four characters forces quotes; a field without them goes out as it is.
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
