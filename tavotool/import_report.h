// SPDX-License-Identifier: MIT
#pragma once
// What an import adds, record by record, and its one-line summary.
#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavotool/text.h"

namespace tavotool {

// One field of an incoming record on its way into a fixed-width code page 437 field.
struct FieldIn {
  std::string_view name;  // "name", "memo", ...
  std::string stored;     // code page 437, at most the width
  std::string cut;        // what did not fit, code page 437
  std::vector<Substitution> substitutions;
};

// Converts `utf8` for a field of `width` characters.
FieldIn Fit(std::string_view name, std::string_view utf8, std::size_t width);

class ImportReport {
 public:
  // Without `list_records`, only the summary is kept. With a `sink`, the record lines go
  // there as they come instead of into Lines(), so a long listing takes no memory.
  explicit ImportReport(bool list_records, std::ostream* sink = nullptr)
      : list_records_(list_records), sink_(sink) {}

  // `dropped` names what the record could not hold ("EMAIL", "TEL"); the summary counts them.
  void Added(std::size_t line, const std::vector<FieldIn>& fields,
             const std::vector<std::string>& dropped = {});
  void Skipped(std::size_t line, std::string_view reason);
  // Something about an added record that the summary names too ("repeats: its first day").
  void Remark(std::size_t line, std::string_view remark);
  // A remark on a value that did not come in as it was ("amount 16777217 stored as 16777216").
  void Changed(std::size_t line, std::string_view what);
  // `count` of what the record has and the data file has no place for ("VALARM"), counted by
  // name in the summary.
  void Dropped(std::size_t line, std::string_view what, int count);

  // Nothing was cut, transliterated, dropped, changed or skipped.
  bool Whole() const;

  // One line per record for --dry-run: the fields as they will be stored, each cut and each
  // transliterated character marked; imported text is shown escaped.
  const std::vector<std::string>& Lines() const { return lines_; }
  // "DIALER.DAT: added 3, cut 1, transliterated 2, skipped 1 (line 9: empty record); dropped
  // EMAIL 2, TEL 1; line 4: a remark"; past the first few, skips and remarks are counted, not
  // listed.
  std::string Summary(std::string_view target, bool dry_run) const;
  int AddedCount() const { return added_; }

 private:
  void Line(std::string line);
  void Count(std::string_view what, int count);

  std::vector<std::string> lines_;
  std::vector<std::string> skip_reasons_, remarks_;
  std::vector<std::pair<std::string, int>> dropped_;  // in the order first met
  bool list_records_;
  std::ostream* sink_;
  int added_ = 0, cut_ = 0, transliterated_ = 0, changed_ = 0;
  std::size_t skipped_ = 0, unlisted_skips_ = 0, unlisted_remarks_ = 0;
};

}  // namespace tavotool
