// SPDX-License-Identifier: MIT
#pragma once
// A phone book run on the headless machine in a fresh current directory: fixture files, a
// scripted user, the screen and the files read back.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "pc/printer.h"
#include "phone/program.h"
#include "tests/support/capture_printer.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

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

class PhoneTest : public ::testing::Test {
 protected:
  explicit PhoneTest(bool mouse = true) : machine_(frontend, Options(mouse)) { Config(false); }

  static pc::MachineOptions Options(bool mouse) {
    pc::MachineOptions o;
    o.mouse_driver = mouse;
    return o;
  }
  void Config(bool mono) {
    tavo_test::WriteFile("CONFIG.IFO",
                         std::string("MENU\r\n1\r\n") + (mono ? "B&W" : "COLOR") + "\r\n0\r\n");
  }
  void Directory(const std::string& bytes) { tavo_test::WriteFile("DIALER.DAT", bytes); }
  std::string DirectoryBytes() { return tavo_test::ReadFile("DIALER.DAT"); }
  // Keys typed one at a time, each after the program settled from the one before: the main
  // screen drops whatever was typed ahead while a command ran.
  void Keys(std::initializer_list<pc::KeyCode> keys) { Keys(std::vector<pc::KeyCode>(keys)); }
  void Keys(const std::vector<pc::KeyCode>& keys) {
    for (pc::KeyCode k : keys) frontend.Key(k).Wait(kSettle);
  }
  void Text(std::string_view text) {
    for (char c : text) frontend.Type(std::string_view(&c, 1)).Wait(kSettle);
  }
  void Click(int row, int column) { frontend.Click(row, column).Wait(kSettle); }
  static constexpr std::chrono::milliseconds kSettle{200};

  void CapturePrinting() { machine_.Printer().SetSink(std::make_unique<CapturePrinter>(printed)); }

  // Runs to the end of the script; a script without a way out leaves the last screen standing.
  kit::RunResult Run() { return phone::Run(machine_, TAVO_LAUNCH_TOKEN); }
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }

  std::string Row(int row) { return host::ScreenRow(machine_, row); }
  std::uint8_t Attr(int row, int column) { return host::ScreenAttr(machine_, row, column); }
  // The attribute of every cell from `first` to `last` is `attribute`.
  bool AttrRun(int row, int first, int last, std::uint8_t attribute) {
    for (int c = first; c <= last; ++c)
      if (Attr(row, c) != attribute) return false;
    return true;
  }

  tavo_test::TempDir dir;
  host::Headless frontend;
  pc::Machine machine_;
  std::string printed;
};

class PhoneTestNoMouse : public PhoneTest {
 protected:
  PhoneTestNoMouse() : PhoneTest(false) {}
};

}  // namespace phone_test
