// SPDX-License-Identifier: MIT
#pragma once
// A calendar run on the headless machine in a fresh current directory with a fixed system date:
// fixture note files, a scripted user, the screen and the files read back.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "calendar/calendar.h"
#include "host/headless/headless.h"
#include "pc/machine.h"
#include "tests/support/script.h"
#include "tests/support/temp_dir.h"

namespace calendar_test {

// A note as the file holds it.
inline std::string Note(std::string_view date, std::initializer_list<std::string_view> lines) {
  std::string s = "\xFE" + std::string(date) + "    " + std::to_string(lines.size()) + " \r\n";
  for (std::string_view l : lines) s += std::string(l) + "\r\n";
  return s;
}

class CalendarTest : public ::testing::Test {
 protected:
  explicit CalendarTest(bool mouse = true) : machine_(frontend, tavo_test::WithMouse(mouse)) {
    Config(false);
    Today(2024, 3, 7);
  }
  void Config(bool mono) { tavo_test::WriteConfig(mono); }
  void Today(int year, int month, int day) { machine_.SetSystemDate(pc::Date{year, month, day}); }
  void Notes(const std::string& bytes) { tavo_test::WriteFile("TAVOCALE.DAT", bytes); }
  std::string NoteBytes() { return tavo_test::ReadFile("TAVOCALE.DAT"); }

  void Keys(std::initializer_list<pc::KeyCode> keys) { tavo_test::SettledKeys(frontend, keys); }
  void Text(std::string_view text) { tavo_test::SettledText(frontend, text); }
  static constexpr std::chrono::milliseconds kSettle = tavo_test::kSettle;

  kit::RunResult Run() { return calendar::Run(machine_, TAVO_LAUNCH_TOKEN); }
  // Runs until the script is used up; the last screen stays.
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }

  std::string Row(int row) { return host::ScreenRow(machine_, row); }
  // Cells as code page 437 bytes (ASCII reads as itself).
  std::string Cells(int row, int first, int last) {
    return host::ScreenRowCp437(machine_, row)
        .substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  }
  std::uint8_t Attr(int row, int column) { return host::ScreenAttr(machine_, row, column); }

  tavo_test::TempDir dir;
  host::Headless frontend;
  pc::Machine machine_;
};

}  // namespace calendar_test
