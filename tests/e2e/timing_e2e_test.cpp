// SPDX-License-Identifier: MIT
// Waits for time in the real programs, in a real pty on the real clock: the headless clock moves
// on by itself and would hide a wait that is too long or never ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

class TimingE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config", "home", "data"}) fs::create_directories(root_ / d);
    Write("CONFIG.IFO", "1\r\n1\r\nCOLOR\r\n1\r\n");
  }
  std::vector<std::string> Env() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"};
  }
  std::string Data() const { return (root_ / "data").string(); }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(root_ / "data" / name, std::ios::binary) << bytes;
  }
  std::string Read(const char* name) {
    std::ifstream in(root_ / "data" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A key typed ahead of a screen may be dropped with the type-ahead: a user waits a moment.
  static void Settle(VtermSession& s) {
    s.WaitUntil([] { return false; }, 300ms);
  }
  // The first cell (row, column from 1) that shows `glyph`.
  static std::pair<int, int> Find(VtermSession& s, const std::string& glyph) {
    for (int r = 1; r <= VtermSession::kRows; ++r)
      for (int c = 1; c <= VtermSession::kColumns; ++c)
        if (s.Cell(r, c).text == glyph) return {r, c};
    return {0, 0};
  }

  tavo_test::TempDir dir_;
  const fs::path root_ = dir_.Path();
};

#ifdef TAVO_EDIT_PATH
class PageEditorTiming : public TimingE2e {
 protected:
  void SetUp() override {
    TimingE2e::SetUp();
    Write("APP.DAT", "\"MENU1.DAT\"\r\n");
  }
  // Starts the editor and opens the applications list of option 1.
  void OpenApplicationsList(VtermSession& s) {
    ASSERT_TRUE(s.WaitForText(9, 26, " Choose From Options Below ")) << s.Output();
    Settle(s);
    s.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s.WaitForText(2, 42, "Applications List")) << s.Output();
    Settle(s);
  }
};

// The number of the highlighted item: the text right of the pointer.
int Highlighted(VtermSession& s, int row, int column) {
  return std::atoi(s.RowText(row).substr(static_cast<std::size_t>(column), 3).c_str());
}

TEST_F(PageEditorTiming, HeldArrowStepsTwiceSlowlyThenOnceATick) {
  Write("MENU1.DAT", "\"Office\"\r\n");
  VtermSession s({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN}, Env(), Data());
  OpenApplicationsList(s);
  const auto [arrow_row, arrow_column] = Find(s, "↓");
  const auto [row, column] = Find(s, "►");
  ASSERT_GT(arrow_row, 0);
  ASSERT_GT(row, 0);
  ASSERT_EQ(Highlighted(s, row, column), 1);
  s.Press(arrow_row, arrow_column);
  const Clock::time_point pressed = Clock::now();
  std::vector<Clock::time_point> steps;
  for (int item = 2; item <= 8; ++item) {
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          const auto [r, c] = Find(s, "►");
          return r > 0 && Highlighted(s, r, c) >= item;
        },
        2s))
        << "step to " << item;
    steps.push_back(Clock::now());
  }
  s.Release();
  const double second = Ms(steps[1] - steps[0]);
  const double later = Ms(steps.back() - steps[2]) / static_cast<double>(steps.size() - 3);
  std::cout << "held arrow: first step " << Ms(steps[0] - pressed) << " ms, second " << second
            << " ms later, then " << later << " ms a step\n";
  // Three ticks (between two and three whole ticks of 55 ms), then one tick each.
  EXPECT_GE(second, 100.0);
  EXPECT_LE(second, 185.0);
  EXPECT_GE(later, 40.0);
  EXPECT_LE(later, 75.0);
}

TEST_F(PageEditorTiming, AccessDeniedStays36Ticks) {
  Write("MENU1.DAT", "\"Office\"\r\n\"Locked\",\"C:\",\"LOCK\",\"LOCK\",\"Y\",5,\"zzzzzz\"\r\n");
  VtermSession s({TAVO_EDIT_PATH, TAVO_LAUNCH_TOKEN}, Env(), Data());
  OpenApplicationsList(s);
  s.Key(VTERM_KEY_ENTER);  // entry 1
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(s.WaitForText(18, 24, " Enter Your Password Please:")) << attempt;
    Settle(s);
    s.Char('a');
    Settle(s);
    s.Key(VTERM_KEY_ENTER);
    if (attempt < 3) Settle(s);
  }
  ASSERT_TRUE(
      s.WaitUntil([&] { return s.RowText(18).find("Access denied") != std::string::npos; }));
  const Clock::time_point shown = Clock::now();
  ASSERT_TRUE(
      s.WaitUntil([&] { return s.RowText(18).find("Access denied") == std::string::npos; }, 6s));
  const double pause = Ms(Clock::now() - shown);
  std::cout << "access denied: " << pause << " ms\n";
  // Between 35 and 36 ticks.
  EXPECT_GE(pause, 1850.0);
  EXPECT_LE(pause, 2100.0);
}
#endif

#ifdef TAVO_CHECKBOOK_PATH
TEST_F(TimingE2e, RefusedDatePlaysBothNotesAndTakesTheNextDigitAtOnce) {
  Write("MONEY.FIL", "BANK.DAT\r\nHousehold\r\n");
  fs::copy_file(TAVO_CATEGORY_IFO, root_ / "data" / "CATEGORY.IFO");
  VtermSession s({TAVO_CHECKBOOK_PATH}, Env(), Data());
  ASSERT_TRUE(s.WaitForText(8, 20, "     (bottom of file)     ")) << s.Output();
  s.Char('i');
  ASSERT_TRUE(s.WaitForText(6, 22, "Transaction Type"));
  s.Char('d');
  ASSERT_TRUE(s.WaitForText(23, 4, "Enter the transaction date:"));
  Settle(s);
  const int bells = s.Bells();
  for (char c : std::string("013227")) s.Char(static_cast<char32_t>(c));  // day 32
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() >= bells + 1; }, 2s));
  const Clock::time_point first = Clock::now();
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() >= bells + 2; }, 2s)) << "the tune stalled";
  const double gap = Ms(Clock::now() - first);
  // The second note is a sixteenth too: once it has sounded the field takes keys again.
  s.WaitUntil([] { return false; }, 150ms);
  const Clock::time_point typed = Clock::now();
  s.Char('1');
  ASSERT_TRUE(s.WaitUntil([&] { return s.RowText(23).find("01-12-27") != std::string::npos; }, 2s))
      << s.RowText(23);
  const double echo = Ms(Clock::now() - typed);
  std::cout << "tune: second note " << gap << " ms after the first; next digit shown after " << echo
            << " ms\n";
  EXPECT_GE(gap, 100.0);  // a sixteenth note: 125 ms
  EXPECT_LE(gap, 185.0);
  EXPECT_LE(echo, 60.0);
}
#endif

#ifdef TAVO_CALENDAR_PATH
// The note file's rewrite after a deletion takes a while on a large file; the message written
// before it is on the terminal meanwhile.
TEST_F(TimingE2e, CleaningUpShowsDuringASlowRewrite) {
  const std::string first =
      "\xFE"
      "01-01-1990    1 \r\nfirst\r\n";
  const std::string filler =
      "\xFE"
      "01-02-1990    1 \r\n" +
      std::string(78, 'x') + "\r\n";
  std::string notes = first;
  notes.reserve(notes.size() + 160'000'000 + filler.size());
  while (notes.size() < 160'000'000) notes += filler;
  Write("TAVOCALE.DAT", notes);
  const fs::path file = root_ / "data" / "TAVOCALE.DAT";
  VtermSession s({TAVO_CALENDAR_PATH, TAVO_LAUNCH_TOKEN}, Env(), Data());
  ASSERT_TRUE(s.WaitForText(6, 11, "S   M   T   W   T   F   S")) << s.Output();
  Settle(s);
  s.Char('a');
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find(")elete.") != std::string::npos; }));
  Settle(s);
  s.Char('d');
  Settle(s);
  const std::size_t before = s.Output().size();
  s.Key(VTERM_KEY_ESCAPE);
  const Clock::time_point left = Clock::now();
  ASSERT_TRUE(s.WaitUntil(
      [&] { return s.Output().find("Cleaning up.......", before) != std::string::npos; }, 20s));
  const double shown = Ms(Clock::now() - left);
  // The replace renames its work file over the note file at its very end.
  const bool during = fs::file_size(file) == notes.size();
  ASSERT_TRUE(s.WaitUntil([&] { return fs::file_size(file) != notes.size(); }, 20s));
  std::cout << "cleaning up: shown " << shown << " ms after Esc; rewrite done "
            << Ms(Clock::now() - left) << " ms after Esc\n";
  EXPECT_TRUE(during);
  EXPECT_LT(shown, 150.0);  // the escape delay, then a frame at most
  EXPECT_EQ(fs::file_size(file), notes.size() - first.size());
  Settle(s);
  s.Key(VTERM_KEY_ESCAPE);
  const int status = s.WaitForExit(20s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
}
#endif

}  // namespace
}  // namespace host::e2e
