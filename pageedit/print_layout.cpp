// SPDX-License-Identifier: MIT
// The printed page's layout, kept apart from the printer so its lines can be checked as text.
#include "pageedit/print_layout.h"

#include <array>

namespace pageedit {
namespace {

constexpr int kPageLines = 66;
constexpr std::size_t kPrinterWidth = 80;
constexpr std::size_t kDateColumn = 60;
constexpr std::string_view kHeading =
    "#      Title                  Drive Directory           Run File            Code";

int PrintedLines(const std::string& line) {
  return line.empty() ? 1 : static_cast<int>((line.size() + kPrinterWidth - 1) / kPrinterWidth);
}

// A value that runs past the next value's column pushes that value to the next line, in its
// column.
std::vector<std::string> EntryLines(const PrintEntry& e) {
  const std::array<std::pair<std::size_t, std::string_view>, 6> values{
      {{1, {}}, {4, e.title}, {34, e.drive}, {37, e.directory}, {57, e.run_file}, {78, e.code}}};
  const std::string number = std::to_string(e.number);
  std::vector<std::string> lines{number};
  for (std::size_t i = 1; i < values.size(); ++i) {
    const auto [column, text] = values[i];
    if (lines.back().size() > column - 1) lines.emplace_back();
    lines.back().resize(column - 1, ' ');
    lines.back() += text;
  }
  return lines;
}

}  // namespace

std::vector<std::string> PrintedPage(std::string_view title, std::string_view date,
                                     const std::vector<PrintEntry>& entries) {
  std::string head = "   " + std::string(title);
  head.resize(kDateColumn - 1, ' ');
  head += date;
  std::vector<std::string> page{"", "", head, "", std::string(kHeading), std::string(80, '-')};
  for (const PrintEntry& e : entries)
    for (std::string& line : EntryLines(e)) page.push_back(std::move(line));
  page.push_back(std::string(80, '-'));
  page.emplace_back();  // line 28
  int printed = 0;
  for (const std::string& line : page) printed += PrintedLines(line);
  for (; printed < kPageLines; ++printed) page.emplace_back();
  return page;
}

}  // namespace pageedit
