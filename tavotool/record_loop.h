// SPDX-License-Identifier: MIT
// The loop an import runs over its input's records: one that cannot be read refuses the whole
// file with its place, or with --skip-bad is skipped and reported while the rest comes in.
#pragma once
#include <new>
#include <string>

#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/input_lines.h"

namespace tavotool {

// `next()` reads and adds one record, false at the end.
template <typename Next>
void ForEachRecord(InputLines& lines, ImportReport& report, bool skip_bad, Next next) {
  for (;;) {
    try {
      if (!next()) break;
    } catch (const InputError& bad) {
      if (!skip_bad || bad.line == 0) throw;
      report.Skipped(bad.line, bad.reason);
    } catch (const std::bad_alloc&) {
      throw InputErrorAt(lines.Path(), lines.Reached(),
                         "out of memory reading the record here (is it one record?)");
    }
  }
}

}  // namespace tavotool
