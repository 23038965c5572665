// SPDX-License-Identifier: MIT
#include "kit/draw/draw.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "kit/console/screen.h"
#include "kit/draw/pointer_menu.h"
#include "kit/mouse/mouse.h"
#include "tests/support/machine.h"

namespace {

using host::ScreenAttr;
using host::ScreenRowCp437;
using tavo_test::TestMachine;

// Columns first to last (from 1) of a row.
std::string Cells(TestMachine& t, int row, int first, int last) {
  // Rows and columns count from 1 but the string from 0, so columns 9 to 14 are the 6 characters
  // from offset 8.
  return ScreenRowCp437(t.machine, row)
      .substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

TEST(Draw, BoxesFromTheirCornersWithBlanksInside) {
  struct Case {
    kit::BoxLines lines;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  for (const Case& c :
       {Case{kit::BoxLines::kSingle, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
        Case{kit::BoxLines::kDouble, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"}}) {
    TestMachine t;
    kit::Locate(t.k, 3, 1);
    // Fills row 3 so that the blanked inside can be told from cells never written, and so that
    // columns 9 and 14 show whether the box spills over its sides.
    kit::PutText(t.k, std::string(80, 'x'));
    kit::SetColour(t.k, 14, 1);
    kit::DrawBox(t.k, 2, 10, 4, 13, c.lines);
    EXPECT_EQ(Cells(t, 2, 9, 14), std::string(" ") + c.top + " ");
    EXPECT_EQ(Cells(t, 3, 9, 14), std::string("x") + c.middle + "x");  // the inside is blanked
    EXPECT_EQ(Cells(t, 4, 9, 14), std::string(" ") + c.bottom + " ");
    // Background 1 in the high half and foreground 14 in the low half give 0x1E.
    EXPECT_EQ(ScreenAttr(t.machine, 3, 11), 0x1E);
  }
}

TEST(Draw, RunsAndTheProductLineTakeEachPieceInItsColour) {
  TestMachine t;
  // The first run keeps the default colour 0x07, {0, 7} is black on white, 0x70, and {12} changes
  // the foreground only, 0x0C. Runs follow each other without a gap, so the five characters fill
  // columns 3 to 7.
  kit::SayRuns(t.k, 5, 3, {{"ab"}, {"cd", {0, 7}}, {"e", {12}}});
  EXPECT_EQ(Cells(t, 5, 3, 7), "abcde");
  const std::array<int, 5> attributes{0x07, 0x07, 0x70, 0x70, 0x0C};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenAttr(t.machine, 5, 3 + i), attributes[i]) << i;

  // The register's mark is lower case and its blank takes the mark's colour.
  for (const bool lower : {false, true}) {
    // Column 10 is the P of PLUS, column 15 the opening bracket of the mark and column 19 the
    // blank behind the mark. That blank is the one cell checked here whose colour depends on
    // `lower`.
    kit::PutProductLine(t.k, 7, 1, {{}, {3}, {6}, lower});
    EXPECT_EQ(Cells(t, 7, 1, 23), lower ? "tavorilo PLUS (tm) v6.0" : "tavorilo PLUS (TM) v6.0");
    EXPECT_EQ(ScreenAttr(t.machine, 7, 10), 0x03);
    EXPECT_EQ(ScreenAttr(t.machine, 7, 15), 0x06);
    EXPECT_EQ(ScreenAttr(t.machine, 7, 19), lower ? 0x06 : 0x07);
  }
}

// Padded to one width, so the right mark stands in the same column for each item.
constexpr std::array<std::string_view, 3> kItems{"One  ", "Two  ", "Three"};

// The answer carries the screen row, not an index: the second item is row 11. Esc reports the row
// it was pressed on as well.
TEST(PointerMenu, UpAndDownWrapAndTheMarksAreErasedAtTheEnd) {
  struct Case {
    std::vector<pc::KeyCode> keys;
    bool escaped;
    int row;
  };
  const std::vector<Case> cases{
      {{pc::key::kEnter}, false, 10},
      {{pc::key::kUp, pc::key::kEnter}, false, 12},  // up from the first is the last
      {{pc::key::kDown, pc::key::kDown, pc::key::kDown, pc::key::kEnter}, false, 10},  // and back
      {{pc::key::kDown, pc::key::kEsc}, true, 11},
  };
  for (const Case& c : cases) {
    TestMachine t;
    // Items begin at column 21, because `.column` (20) is the place of the left mark; the right
    // one goes to column 26, behind the five characters.
    for (int i = 0; i < 3; ++i) kit::SayRuns(t.k, 10 + i, 21, {{kItems[i]}});
    for (const pc::KeyCode k : c.keys) t.frontend.Key(k);
    const kit::PointerMenuAnswer a =
        kit::PointerMenu(t.k, kItems, {.first_row = 10, .column = 20, .pointer = {14}});
    EXPECT_EQ(a.escaped, c.escaped);
    EXPECT_EQ(a.row, c.row);
    for (int row = 10; row <= 12; ++row) {
      EXPECT_EQ(Cells(t, row, 19, 27), "  " + std::string(kItems[row - 10]) + "  ");
      EXPECT_EQ(ScreenAttr(t.machine, row, 21), 0x07);
    }
  }
}

// Notes the menu's row 11 each time the program waits.
class Watcher : public host::Headless {
 public:
  // The screen is read before the base class runs, since that may hand over the next key and let
  // the menu move on.
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override {
    // Index 19 is column 20. Without this test a wait with another row chosen would overwrite the
    // notes.
    if (ScreenRowCp437(machine, 11)[19] == '\x10') {
      shown = ScreenRowCp437(machine, 11).substr(19, 7);
      attribute = ScreenAttr(machine, 11, 21);
    }
    Headless::Idle(machine, until);
  }
  std::string shown;
  int attribute = 0;
};

TEST(PointerMenu, ShowsTheChosenItemBetweenItsMarksWhileWaiting) {
  Watcher user;
  pc::Machine machine(user, {});
  kit::Context k(machine, "");
  // The pause makes the menu wait with row 11 chosen before Esc ends it.
  user.Key(pc::key::kDown).Wait(std::chrono::milliseconds(50)).Key(pc::key::kEsc);
  kit::PointerMenu(k, kItems, {.first_row = 10, .column = 20, .pointer = {14}});
  // The items were not drawn beforehand here, so the menu itself must write the chosen one along
  // with its marks.
  EXPECT_EQ(user.shown, "\x10Two  \x11");
  EXPECT_EQ(user.attribute, 0x70);
}

TEST(PointerMenu, AClickTakesTheClickedRow) {
  TestMachine t;
  kit::MouseInit(t.k);
  // Column 22 is inside the third item; the click both chooses the row and ends the menu, without
  // Enter.
  t.frontend.Click(12, 22);
  const kit::PointerMenuAnswer a =
      kit::PointerMenu(t.k, kItems, {.first_row = 10, .column = 20, .hide_pointer_to_draw = true});
  EXPECT_FALSE(a.escaped);
  EXPECT_EQ(a.row, 12);
  EXPECT_FALSE(t.machine.View().pointer_visible);  // hidden again after the redraw
}

}  // namespace
