// SPDX-License-Identifier: MIT
// The page editor through the terminal front-end: the mouse pointer shows on every screen that
// waits for a click, and in the option menu after each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the page editor in a virtual terminal and probes each screen for the mouse pointer. Every
// test gets its own temporary tree, filled before the editor starts with "data" as its working
// directory. The probes compare a cell's colours before and after a hover, so a screen must be
// fully drawn before it is probed.
class PageEditorTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config", "home", "data"}) fs::create_directories(root_ / d);
    Write("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
    Write("APP.DAT", "\"MENU1.DAT\"\r\n");
    // APP.DAT names this file, and its one entry, "Word" on "C:", is what the listing later shows
    // as "1  C Word".
    Write("MENU1.DAT", "\"Office\"\r\n\"Word\",\"C:\",\"WP\",\"WP\",\"N\",0,\"x\"\r\n");
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "data" / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Env() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"};
  }
  // The condition never holds, so the wait lasts the whole of `d`.
  static void Settle(VtermSession& s, std::chrono::milliseconds d = 300ms) {
    s.WaitUntil([] { return false; }, d);
  }
  // The pointer, hovered onto the cell from a cell far off, changes the cell's colours.
  static bool PointerShowsAt(VtermSession& s, int row, int column) {
    // Parking the pointer far off first keeps its colours out of `before`; had it already rested
    // on the cell, the hover would change nothing.
    s.MoveMouse(25, 80);
    Settle(s);
    const SeenCell before = s.Cell(row, column);
    s.MoveMouse(row, column);
    return s.WaitUntil(
        [&] {
          const SeenCell now = s.Cell(row, column);
          return now.fg != before.fg || now.bg != before.bg;
        },
        2s);
  }

  tavo_test::TempDir dir_;
  // Initialised from dir_, so it must stay declared after it.
  const fs::path root_ = dir_.Path();
};

TEST_F(PageEditorTerminal, ThePointerShowsInEachScreenAndInTheMenuAfterIt) {
  VtermSession s({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN}, Env(), (root_ / "data").string());
  // The title alone is not enough: the menu counts as ready once the selection bar's background,
  // 7, is on row 11.
  const auto menu = [&] {
    return s.WaitForText(9, 26, " Choose From Options Below ") &&
           s.WaitUntil([&] { return s.Cell(11, 21).bg == 7; });
  };
  ASSERT_TRUE(menu()) << s.Output();
  EXPECT_TRUE(PointerShowsAt(s, 13, 30)) << "the option menu";

  s.Key(VTERM_KEY_ENTER);  // Add/Edit: the applications list
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.RowText(2).find("Applications List") != std::string::npos;
  })) << s.RowText(2);
  EXPECT_TRUE(PointerShowsAt(s, 5, 30)) << "the applications list";
  s.Key(VTERM_KEY_ENTER);  // the entry form
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(8).find("Title:>") != std::string::npos; }))
      << s.RowText(8);
  EXPECT_TRUE(PointerShowsAt(s, 6, 40)) << "the entry form";
  s.Key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(menu());
  EXPECT_TRUE(PointerShowsAt(s, 13, 30)) << "the menu after the entry form";

  s.Key(VTERM_KEY_DOWN);
  s.Key(VTERM_KEY_DOWN);
  // Two Downs take the bar from row 11 to row 13; Enter waits for that, so it opens the listing
  // and not another option.
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cell(13, 21).bg == 7; }));
  s.Key(VTERM_KEY_ENTER);  // the listing
  ASSERT_TRUE(s.WaitForText(5, 2, "1  C Word")) << s.RowText(5);
  EXPECT_TRUE(PointerShowsAt(s, 10, 40)) << "the listing";
  s.Char('s');  // sorted, shown again
  ASSERT_TRUE(s.WaitForText(25, 3, "Press <ANY-KEY>"));
  EXPECT_TRUE(PointerShowsAt(s, 10, 40)) << "the sorted listing";
  s.Char('x');
  ASSERT_TRUE(s.WaitForText(25, 3, "Save Sorted List"));
  // Declines the save, which leads back to the menu.
  s.Char('n');
  ASSERT_TRUE(menu());
  EXPECT_TRUE(PointerShowsAt(s, 13, 30)) << "the menu after the listing";

  s.Key(VTERM_KEY_ESCAPE);
  const int status = s.WaitForExit();
  // A wait status holds an exit code only after a normal exit, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace host::e2e
