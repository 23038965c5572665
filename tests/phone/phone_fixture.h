// SPDX-License-Identifier: MIT
#pragma once
// A phone book run on the headless machine in a fresh current directory: fixture files, a
// scripted user, the screen and the files read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/printer.h"
#include "phone/program.h"
#include "tests/support/capture_printer.h"
#include "tests/support/phone_record.h"
#include "tests/support/program_test.h"

namespace phone_test {

// Entries named "Name 01", "Name 02", ... with numbered fields.
inline std::string NumberedDirectory(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    bytes += Record("Name " + n, n + " Main St", "Town " + n, "ST", "100" + n, "555-01" + n);
  }
  return bytes;
}

using tavo_test::CapturePrinter;

class PhoneTest : public tavo_test::ProgramTest {
 protected:
  explicit PhoneTest(bool mouse = true) : ProgramTest(mouse) { Config(false); }

  void Config(bool mono) { tavo_test::WriteConfig(mono); }
  void Directory(const std::string& bytes) { tavo_test::WriteFile("DIALER.DAT", bytes); }
  std::string DirectoryBytes() { return tavo_test::ReadFile("DIALER.DAT"); }

  void CapturePrinting() { machine_.Printer().SetSink(std::make_unique<CapturePrinter>(printed)); }

  // Runs to the end of the script; a script without a way out leaves the last screen standing.
  kit::RunResult Run() { return phone::Run(machine_, TAVO_LAUNCH_TOKEN); }
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }

  std::string printed;
};

class PhoneTestNoMouse : public PhoneTest {
 protected:
  PhoneTestNoMouse() : PhoneTest(false) {}
};

}  // namespace phone_test
