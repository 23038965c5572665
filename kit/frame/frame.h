// SPDX-License-Identifier: MIT
#pragma once
// What every program does around its own work: the launch-token test, CONFIG.IFO and the
// colour scheme, the error policy and the way out.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Context;

inline constexpr std::string_view kRefusalText =
    "   This application is designed to run only with tavorilo PLUS v6.0";
inline constexpr std::string_view kEditorRefusalText =
    "This module runs only as part of tavorilo PLUS v6.0";

// The command line equals the launch token the build was configured with.
bool LaunchTokenMatches(const Context& k);
// Clears the screen and prints the refusal text and a line end; then waits for a key if asked.
void Refuse(Context& k, std::string_view text, bool wait_for_key);

// The first four items of CONFIG.IFO, read with ReadItem into the caller's values; items a
// failing read does not reach keep what they held.
using ConfigItems = std::array<std::string, 4>;
void ReadConfig(Context& k, ConfigItems& items);
// Exactly "B&W" as the third item.
bool MonochromeSelected(const ConfigItems& items);

struct ColourSlot {
  int colour;
  int mono;
};

class ColourScheme;
// Reads CONFIG.IFO over `items` (the caller's defaults) and fills the scheme from its
// display-mode item.
void FillSchemeFromConfig(Context& k, ColourScheme& scheme, ConfigItems items = {});

// Colour slots numbered from 1, each holding its colour or its monochrome value once filled.
class ColourScheme {
 public:
  explicit ColourScheme(std::vector<ColourSlot> slots);
  void Fill(bool mono);
  int operator[](int slot) const { return values_.at(static_cast<std::size_t>(slot - 1)); }
  int Slots() const { return static_cast<int>(slots_.size()); }

 private:
  std::vector<ColourSlot> slots_;
  std::vector<int> values_;
};

// The standard scheme: 16 slots, or its first `slots` slots (the page editor uses 15).
ColourScheme StandardScheme(int slots = 16);

// How a run ended: the exit code, and for a program that ends with a report, what failed.
struct RunResult {
  int exit_code = 0;
  std::string report;
};
// Runs a program's body, turning a ProgramEnd into its exit code and, under the end-with-report
// policy, a failing service into the report.
RunResult RunProgram(Context& k, const std::function<void()>& body);

// A failure's report (the words of kit::FileError: the file and the host's reason) as the rows
// that show it whole on a screen `width` wide, broken after a blank where one is near. Every
// program shows a failure in these rows and ends, when it ends, with the same words as its
// report.
std::vector<std::string> ReportRows(std::string_view report, std::size_t width = 80);

}  // namespace kit
