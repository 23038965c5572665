// SPDX-License-Identifier: MIT
#pragma once
// A page editor run on the headless machine in a fresh current directory: APP.DAT, CONFIG.IFO
// and page files as fixtures, a scripted user, the screen and the files read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pageedit/password_settings.h"
#include "pageedit/program.h"
#include "pc/command.h"
#include "pc/printer.h"
#include "tests/support/capture_printer.h"
#include "tests/support/program_test.h"

namespace pageedit_test {

using pc::key::F;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kTab;
using pc::key::kUp;

// A typed character.
constexpr pc::KeyCode K(char c) {
  return {static_cast<std::uint8_t>(c), 0};
}

// What the build's password settings make of an entry without a password.
inline const std::string kMark(pageedit::password_settings::kNoPasswordMark);
inline const std::string kFreeLine = "\"\",\"C:\",\"\",\"\",\"B\",0,\"" + kMark + "\"\r\n";

// One entry line as the editor writes it.
inline std::string EntryLine(std::string title, std::string drive, std::string directory,
                             std::string run_file, std::string code = "B", std::string check = "0",
                             std::string password = kMark) {
  return "\"" + title + "\",\"" + drive + "\",\"" + directory + "\",\"" + run_file + "\",\"" +
         code + "\"," + check + ",\"" + password + "\"\r\n";
}
inline std::string FreeLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kFreeLine;
  return s;
}

using tavo_test::CapturePrinter;

// Stands in for the command interpreter: records each run and calls `act`.
class FakeCommands : public pc::CommandRunner {
 public:
  explicit FakeCommands(std::vector<std::string>& runs, std::function<void()> act)
      : runs_(runs), act_(std::move(act)) {}
  pc::CommandResult Run(const std::string& program, const std::vector<std::string>& args) override {
    std::string line = program;
    for (const std::string& a : args) line += " " + a;
    runs_.push_back(line);
    if (act_) act_();
    return {true, 0};
  }

 private:
  std::vector<std::string>& runs_;
  std::function<void()> act_;
};

class PageEditorTest : public tavo_test::ProgramTest {
 protected:
  explicit PageEditorTest(bool mouse = true) : ProgramTest(mouse) {
    // A page deleted whole goes to the trash: this test's, never the user's.
    ::setenv("XDG_DATA_HOME", (dir.Path() / "share").c_str(), 1);
    tavo_test::WriteConfig(false);
    tavo_test::WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  }

  void Page(const std::string& bytes) { tavo_test::WriteFile("MENU1.DAT", bytes); }
  std::string PageBytes() { return tavo_test::ReadFile("MENU1.DAT"); }
  // A page of the given entry lines, completed with free slots.
  void FullPage(const std::string& title, const std::string& entries, int count) {
    Page("\"" + title + "\"\r\n" + entries + FreeLines(20 - count));
  }

  // Option n of the menu by keys, from the first item.
  void Option(int n) {
    for (int i = 1; i < n; ++i) Keys({kDown});
    Keys({kEnter});
  }

  void CapturePrinting() { machine_.Printer().SetSink(std::make_unique<CapturePrinter>(printed)); }
  void FakeTree(std::function<void()> act = {}) {
    machine_.SetCommandRunner(std::make_unique<FakeCommands>(runs, std::move(act)));
  }

  kit::RunResult Run() { return pageedit::Run(machine_, TAVO_LAUNCH_TOKEN); }
  // The script ends inside a dialog: its screen stays for the test to read.
  void RunUntilIdle() { EXPECT_THROW(Run(), host::ScriptExhausted); }

  std::string printed;
  std::vector<std::string> runs;
};

class PageEditorNoMouse : public PageEditorTest {
 protected:
  PageEditorNoMouse() : PageEditorTest(false) {}
};

}  // namespace pageedit_test
