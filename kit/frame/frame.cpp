// SPDX-License-Identifier: MIT
#include "kit/frame/frame.h"

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"

#ifndef TAVO_LAUNCH_TOKEN
#error "TAVO_LAUNCH_TOKEN must be set by the build"
#endif

namespace kit {

// Tests the launch token, reads CONFIG.IFO into a colour scheme, and turns the end of a program's
// body into an exit code and a report. The Context passes through these steps, and its error
// policy decides whether a service failure becomes a result here or goes on to the caller.
// FillSchemeFromConfig reads the items first, since the third of them picks which column of the
// slot table Fill copies.
bool LaunchTokenMatches(const Context& k) {
  return k.CommandLine() == TAVO_LAUNCH_TOKEN;
}

void Refuse(Context& k, std::string_view text, bool wait_for_key) {
  ClearWindow(k);
  Locate(k, 1, 1);
  PutLine(k, text);
  if (wait_for_key) WaitKey(k);
}

void ReadConfig(Context& k, ConfigItems& items) {
  FileTable& files = k.Files();
  OpenedFile n(files, "CONFIG.IFO", FileMode::kInput);
  if (files.IsOpen(*n)) {
    const std::vector<std::string> read = files.ReadItems(*n, 4);
    // ConfigItems holds four strings and this index is unchecked, so the count asked of ReadItems
    // must not grow past 4. A shorter result leaves the later items as the caller set them.
    for (std::size_t i = 0; i < read.size(); ++i) items[i] = read[i];
  } else {
    // The statement reading the items fails too when the file could not be opened.
    k.Fail(ServiceError(err::kBadFileNumber, "Bad file number"));
  }
  n.Close();
}

bool MonochromeSelected(const ConfigItems& items) {
  return items[2] == "B&W";
}

// The items come by value, so what the file holds changes the scheme but not the caller's
// defaults.
void FillSchemeFromConfig(Context& k, ColourScheme& scheme, ConfigItems items) {
  ReadConfig(k, items);
  scheme.Fill(MonochromeSelected(items));
}

ColourScheme::ColourScheme(std::vector<ColourSlot> slots)
    : slots_(std::move(slots)), values_(slots_.size(), 0) {
  // Gives a scheme its colour values from the start, so it can be used before any configuration is
  // read.
  Fill(false);
}

void ColourScheme::Fill(bool mono) {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    values_[i] = mono ? slots_[i].mono : slots_[i].colour;
}

ColourScheme StandardScheme(int slots) {
  static constexpr ColourSlot kStandard[16] = {{31, 7}, {30, 7}, {15, 7},  {14, 7}, {13, 7}, {4, 7},
                                               {12, 7}, {11, 7}, {10, 7},  {9, 7},  {6, 7},  {1, 7},
                                               {3, 7},  {5, 7},  {31, 23}, {14, 0}};
  // Takes a pointer range out of the table, so `slots` must lie from 0 to 16; 15 drops the last
  // pair.
  return ColourScheme(std::vector<ColourSlot>(kStandard, kStandard + slots));
}

RunResult RunProgram(Context& k, const std::function<void()>& body) {
  try {
    body();
    return {};
  } catch (const ProgramEnd& end) {
    return {end.exit_code, end.report};
  } catch (const ServiceError& e) {
    // Under any other policy the error travels on unchanged, while a ProgramEnd is turned into a
    // result under every policy.
    if (k.Policy() != ErrorPolicy::kEndWithReport) throw;
    return {1, e.what()};
  }
}

std::vector<std::string> ReportRows(std::string_view report, std::size_t width) {
  std::vector<std::string> rows;
  while (report.size() > width) {
    // After the last blank of the row, unless that leaves most of the row empty.
    std::size_t cut = report.rfind(' ', width - 1);
    // The blank stays at the end of its row. With width 80, a blank at index 70 cuts after 71
    // characters; one at index 39 is below 40, so the row is cut at 80.
    cut = cut == std::string_view::npos || cut < width / 2 ? width : cut + 1;
    rows.emplace_back(report.substr(0, cut));
    report.remove_prefix(cut);
  }
  // The remainder is added even when empty, so an empty report still gives one row.
  rows.emplace_back(report);
  return rows;
}

}  // namespace kit
