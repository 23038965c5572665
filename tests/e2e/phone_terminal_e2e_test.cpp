// SPDX-License-Identifier: MIT
// The phone book through the terminal front-end: keys that arrive together, marks around a
// poll, messages during long work, the cursor's shape, the keyboard protocol.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/phone_record.h"
#include "tests/support/temp_dir.h"

namespace host::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kHighlightBackground = 7;  // 70h: black on light grey

// Entries "Name 000001" ... numbered from `count` down, so a sort by name has all to do.
std::string ReversedDirectory(int count) {
  std::string bytes;
  for (int i = count; i >= 1; --i) {
    std::string n = std::to_string(i);
    n.insert(0, 6 - n.size(), '0');
    bytes += phone_test::Record("Name " + n, "Street " + n);
  }
  return bytes;
}

class PhoneTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"config/tavorilo", "home", "data"}) fs::create_directories(root_ / d);
    // No serial device and no printer are touched.
    Write("config/tavorilo/tavo.ini",
          "[serial]\ncom1 =\ncom2 =\ncom3 =\ncom4 =\n[printer]\nsink = none\n");
    Write("data/CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  std::unique_ptr<VtermSession> Start(const std::string& term = "xterm-256color") {
    auto s = std::make_unique<VtermSession>(
        std::vector<std::string>{TAVO_PHONE_PATH, TAVO_LAUNCH_TOKEN},
        std::vector<std::string>{
            "TERM=" + term, "LANG=C.UTF-8", "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(), "PATH=/usr/bin:/bin"},
        (root_ / "data").string());
    EXPECT_TRUE(s->WaitForText(22, 1, "Highlight Desired Number")) << s->Output();
    return s;
  }
  // Lets the program come back to its poll.
  static void Settle(VtermSession& s, std::chrono::milliseconds d = 300ms) {
    s.WaitUntil([] { return false; }, d);
  }
  static int HighlightedRow(VtermSession& s) {
    for (int row = 7; row <= 19; ++row)
      if (s.Cell(row, 30).bg == kHighlightBackground) return row;
    return 0;
  }
  static void Leave(VtermSession& s) {
    s.Key(VTERM_KEY_ESCAPE);
    const int status = s.WaitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  tavo_test::TempDir dir_;
  const fs::path root_ = dir_.Path();
};

// Where the terminal answers the keyboard protocol's query, Esc comes as CSI 27 u and ends the
// program, which switches the protocol's mode off again before it leaves its screen.
TEST_F(PhoneTerminal, EscInTheKeyboardProtocolLeavesWithTheModeSwitchedOff) {
  Write("data/DIALER.DAT", ReversedDirectory(3));
  auto s = Start();
  ASSERT_NE(s->Output().find("\x1b[?u"), std::string::npos);
  s->Send("\x1b[?0u");
  ASSERT_TRUE(s->WaitUntil([&] { return s->Output().find("\x1b[>1u") != std::string::npos; }));
  Settle(*s);
  s->Send("\x1b[27u");
  const int status = s->WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = s->Output();
  const std::size_t on = out.find("\x1b[>1u"), off = out.rfind("\x1b[<u"),
                    left = out.rfind("\x1b[?1049l");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(on, off);
  EXPECT_LT(off, left);
}

TEST_F(PhoneTerminal, SixUpsInOneWriteMoveSixRows) {
  Write("data/DIALER.DAT", ReversedDirectory(30));
  auto s = Start();
  ASSERT_TRUE(s->WaitUntil([&] { return HighlightedRow(*s) == 19; }));
  s->Together([&] {
    for (int i = 0; i < 6; ++i) s->Key(VTERM_KEY_UP);
  });
  EXPECT_TRUE(s->WaitUntil([&] { return HighlightedRow(*s) == 13; })) << HighlightedRow(*s);
  Settle(*s);
  EXPECT_EQ(HighlightedRow(*s), 13);
  EXPECT_EQ(s->Bells(), 0);
  Leave(*s);
}

// A paste reaches the program in one write; every character lands in the field.
TEST_F(PhoneTerminal, APasteOfFortyCharactersArrivesWhole) {
  Write("data/DIALER.DAT", ReversedDirectory(3));
  auto s = Start();
  s->Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(2)));
  ASSERT_TRUE(s->WaitForText(7, 15, "Edit Modem Parms.")) << s->Output();
  s->Key(VTERM_KEY_ENTER);
  Settle(*s, 100ms);
  s->Key(VTERM_KEY_ENTER);
  Settle(*s, 100ms);
  s->Char('c', VTERM_MOD_ALT);  // clear the prefix
  Settle(*s, 100ms);
  const std::string pasted = "ATDT9W0123456789ABCDEFGHIJ0123456789KLMN";
  s->Together([&] {
    for (char c : pasted) s->Char(static_cast<char32_t>(c));
  });
  EXPECT_TRUE(s->WaitForText(13, 18, pasted + " ")) << s->RowText(13);
  EXPECT_EQ(s->Bells(), 0);
}

// The search form's pointer at column 23 stays in view on the pointer row while the program
// polls, and moves with Down.
TEST_F(PhoneTerminal, SearchFormShowsThePointerOnThePointerRow) {
  Write("data/DIALER.DAT", ReversedDirectory(3));
  auto s = Start();
  s->Char('l');
  ASSERT_TRUE(s->WaitForText(18, 23, "  Continue:")) << s->Output();
  const auto pointer_rows = [&] {
    std::vector<int> rows;
    for (int row = 6; row <= 19; ++row)
      if (s->Cell(row, 23).text == "►") rows.push_back(row);
    return rows;
  };
  ASSERT_TRUE(s->WaitUntil([&] { return pointer_rows().size() == 1; })) << s->Output();
  Settle(*s);
  const std::vector<int> first = pointer_rows();
  ASSERT_EQ(first.size(), 1u);
  s->Key(VTERM_KEY_DOWN);
  const int next = first[0] == 19 ? 6 : first[0] + 1;
  EXPECT_TRUE(s->WaitUntil([&] { return pointer_rows() == std::vector<int>{next}; }));
  Settle(*s);
  EXPECT_EQ(pointer_rows(), std::vector<int>{next});
}

// A large directory takes a while to sort: the message shows while it does, and the keys typed
// meanwhile are typed ahead, which the main screen drops. Keys count as typed ahead once the
// program has not asked for one for a tick, so they go a little after the message, and the
// directory is large enough that the sort (about 35 ms a 100,000 entries) is still running then.
TEST_F(PhoneTerminal, SortShowsItsMessageAndDropsKeysTypedMeanwhile) {
  Write("data/DIALER.DAT", ReversedDirectory(800'000));
  auto s = Start();
  ASSERT_TRUE(s->WaitUntil([&] { return HighlightedRow(*s) == 19; }));
  s->Char('s');
  ASSERT_TRUE(s->WaitForText(5, 29, "Name")) << s->Output();
  Settle(*s, 100ms);
  s->Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(s->WaitForText(21, 20, "Sorting Database... Please Wait !!")) << s->RowText(21);
  // The keys go at once: the sort of 800,000 entries lasts a few hundred milliseconds.
  EXPECT_NE(s->RowText(24).find("Number To Sort:"), std::string::npos);  // still sorting
  s->Key(VTERM_KEY_UP);
  s->Key(VTERM_KEY_UP);
  // The main screen is back.
  ASSERT_TRUE(s->WaitUntil([&] { return s->RowText(24).find("Phone Book") != std::string::npos; }));
  Settle(*s, 500ms);
  EXPECT_EQ(HighlightedRow(*s), 19);
  EXPECT_EQ(s->Bells(), 0);
  Leave(*s);
  std::ifstream sorted(root_ / "data/DIALER.DAT", std::ios::binary);
  std::string first(11, ' ');
  sorted.read(first.data(), 11);
  EXPECT_EQ(first, "Name 000001");
}

// Insert and overwrite show as a block and an underline where terminfo can set the shape; the
// user's own shape comes back at the end.
TEST_F(PhoneTerminal, CursorShapeFollowsInsertAndOverwrite) {
  Write("data/DIALER.DAT", ReversedDirectory(3));
  auto s = Start();
  s->Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(2)));
  ASSERT_TRUE(s->WaitForText(7, 15, "Edit Modem Parms.")) << s->Output();
  ASSERT_TRUE(s->WaitUntil([&] { return s->CursorShape() != 0; }));
  const int first = s->CursorShape();
  s->Key(VTERM_KEY_INS);
  ASSERT_TRUE(s->WaitUntil([&] { return s->CursorShape() != first; }));
  const int second = s->CursorShape();
  EXPECT_TRUE(
      (first == VTERM_PROP_CURSORSHAPE_UNDERLINE && second == VTERM_PROP_CURSORSHAPE_BLOCK) ||
      (first == VTERM_PROP_CURSORSHAPE_BLOCK && second == VTERM_PROP_CURSORSHAPE_UNDERLINE))
      << first << " " << second;
  s->Key(VTERM_KEY_ESCAPE);  // abort the box
  Settle(*s);
  Leave(*s);
  const std::string& out = s->Output();
  const std::size_t reset = out.rfind("\x1b[0 q");
  ASSERT_NE(reset, std::string::npos);
  for (const char* set : {"\x1b[1 q", "\x1b[3 q"}) {
    const std::size_t last = out.rfind(set);
    if (last != std::string::npos) {
      EXPECT_GT(reset, last) << set;
    }
  }
}

}  // namespace
}  // namespace host::e2e
