// SPDX-License-Identifier: MIT
#pragma once
// The printed list of a page as lines of text: 66 printed lines, more only when long values need
// more lines than the page has blank ones at its foot.
#include <string>
#include <string_view>
#include <vector>

namespace pageedit {

struct PrintEntry {
  int number;
  std::string_view title, drive, directory, run_file, code;
};

// Each element goes out as one PrintLine; a line longer than the printer's 80 columns takes more
// than one printed line.
std::vector<std::string> PrintedPage(std::string_view title, std::string_view date,
                                     const std::vector<PrintEntry>& entries);

}  // namespace pageedit
