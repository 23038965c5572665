// SPDX-License-Identifier: MIT
#pragma once
// A calendar run on the headless machine in a fresh current directory with a fixed system date:
// fixture note files, a scripted user, the screen and the files read back.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "calendar/calendar.h"
#include "tests/support/program_test.h"

namespace calendar_test {

// A note as the file holds it.
inline std::string Note(std::string_view date, std::initializer_list<std::string_view> lines) {
  std::string s = "\xFE" + std::string(date) + "    " + std::to_string(lines.size()) + " \r\n";
  for (std::string_view l : lines) s += std::string(l) + "\r\n";
  return s;
}

class CalendarTest : public tavo_test::ProgramTest {
 protected:
  explicit CalendarTest(bool mouse = true) : ProgramTest(mouse) {
    Config(false);
    Today(2024, 3, 7);
  }
  void Config(bool mono) { tavo_test::WriteConfig(mono); }
  void Today(int year, int month, int day) { machine_.SetSystemDate(pc::Date{year, month, day}); }
  void Notes(const std::string& bytes) { tavo_test::WriteFile("TAVOCALE.DAT", bytes); }
  std::string NoteBytes() { return tavo_test::ReadFile("TAVOCALE.DAT"); }

  kit::RunResult Run() { return calendar::Run(machine_, TAVO_LAUNCH_TOKEN); }
  // Runs until the script is used up; the last screen stays.
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }
};

}  // namespace calendar_test
