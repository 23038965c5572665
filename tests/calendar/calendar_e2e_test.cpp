// SPDX-License-Identifier: MIT
// TAVOCALE end to end: the real binary in a pseudo-terminal under libvterm, posting a note on
// today's date and leaving.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/vterm_session.h"

namespace {

namespace fs = std::filesystem;
using host::e2e::VtermSession;
using namespace std::chrono_literals;

class CalendarE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("tavo-calendar-e2e-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (const char* d : {"config", "home", "data"}) fs::create_directories(root_ / d);
    std::ofstream(root_ / "data/CONFIG.IFO", std::ios::binary) << "1\r\n1\r\nCOLOR\r\n1\r\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Read(const char* name) {
    std::ifstream in(root_ / "data" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Settle(VtermSession& s) {
    s.WaitUntil([] { return false; }, 300ms);
  }
  fs::path root_;
};

TEST_F(CalendarE2e, PostsANoteOnTodayAndLeaves) {
  VtermSession s({TAVO_CALENDAR_PATH, TAVO_LAUNCH_TOKEN},
                 {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
                  "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"},
                 (root_ / "data").string());
  ASSERT_TRUE(s.WaitForText(2, 56, "Calender Note Pad")) << s.Output();
  ASSERT_TRUE(s.WaitForText(4, 46, "Current Date: "));
  // The month grid comes after the frame; the screen may be shown in between.
  ASSERT_TRUE(s.WaitForText(6, 11, "S   M   T   W   T   F   S"));
  const std::string today = s.RowText(4).substr(59, 10);
  EXPECT_EQ(s.Cell(1, 1).text, "┌");
  EXPECT_EQ(s.Cell(1, 2).fg, 4);   // the frame in blue (the pointer stands on 1, 1)
  EXPECT_EQ(s.Cell(2, 14).fg, 3);  // the steady indicator in brown: no note yet

  // A click on PgDn and one on PgUp bring the month back; then a note.
  const std::string month = s.RowText(4).substr(10, 20);
  s.Click(8, 50);
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(4).substr(10, 20) != month; }));
  Settle(s);
  s.Click(8, 45);
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(4).substr(10, 20) == month; }));
  Settle(s);
  s.Char('n');
  ASSERT_TRUE(s.WaitForText(16, 4, "Posting a note for " + today));
  for (char c : std::string("hello")) s.Char(static_cast<char32_t>(c));
  ASSERT_TRUE(s.WaitForText(18, 3, "hello"));
  Settle(s);
  // One more character: only the changed cells go out, not the window.
  const std::size_t before = s.Output().size();
  s.Char('!');
  ASSERT_TRUE(s.WaitForText(18, 3, "hello!"));
  Settle(s);
  EXPECT_LT(s.Output().size() - before, 120u);

  s.Key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(s.WaitForText(24, 34, "Save (Y/N) ?"));
  s.Char('y');
  ASSERT_TRUE(s.WaitForText(16, 1, std::string(80, ' ')));
  Settle(s);
  s.Key(VTERM_KEY_ESCAPE);
  const int status = s.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("TAVOCALE.DAT"), "\xFE" + today + "    1 \r\nhello!\r\n");
}

}  // namespace
