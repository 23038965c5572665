// SPDX-License-Identifier: MIT
// EditLine: drawing, the end of an edit, the remembered field and its resume modes.
#include "kit/editline/editline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/editors/editor_rig.h"

namespace {

namespace key = pc::key;
using tavo_test::EditorRig;

// Run stores the exit code in `mode`, so the result of one edit can be passed on as the mode of
// the next: Ctrl-A gives 1 and Ctrl-B gives 2. The designated initialisers in the tests must
// follow the order of these members, with `style` before `row` and `column`.
struct Line {
  std::string text;
  int length = -1;
  int mode = 0;
  kit::FieldStyle style{.edit_attribute = 0x1F};
  int row = 5;
  int column = 10;

  void Run(EditorRig& rig) {
    const kit::LineResult r =
        kit::EditLine(rig.k, text, {.row = row, .column = column, .mode = mode, .style = style});
    length = r.length;
    mode = r.exit_code;
  }
};

// The length of the text is the width of the field, so an empty text leaves nothing to draw or
// wait for. The odd cursor shape and the saved row would reveal a change.
TEST(EditLine, FieldOfWidthZeroReturnsAtOnce) {
  EditorRig rig;
  rig.machine.Video().SetCursorShape({2, 9});
  const std::string row_before = rig.Cells(5, 1, 80);
  Line line{.text = "", .mode = 5};
  line.Run(rig);
  EXPECT_EQ(line.length, 0);
  EXPECT_EQ(line.mode, 5);  // the mode given, as its exit code
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(rig.Cells(5, 1, 80), row_before);
  EXPECT_EQ(rig.machine.Video().GetCursorShape(), (pc::CursorShape{2, 9}));
  EXPECT_TRUE(rig.frontend.seen.empty());
}

TEST(EditLine, DrawsInEditColourAndEndsInExitColourTouchingOnlyTheField) {
  EditorRig rig;
  // Two guards in a colour of their own, on either side of columns 10 to 15, show a write that
  // runs past the field.
  rig.Put(5, 9, "L", 0x4E);
  rig.Put(5, 16, "R", 0x4E);
  // Parks the cursor away from the field, so that finding it on the first cell proves the editor
  // put it there.
  rig.machine.Video().SetCursorPosition(0, {20, 3});
  rig.frontend.Key(key::kEnter);
  Line line{.text = "ab c  "};
  line.Run(rig);

  // One key, one wait: the snapshot shows the field before Enter has acted, while the checks on
  // `rig` further down see it after the end.
  ASSERT_EQ(rig.frontend.seen.size(), 1u);
  const auto& waiting = rig.frontend.seen[0];
  EXPECT_EQ(waiting.Cells(5, 9, 8), "Lab c  R");
  for (int c = 10; c <= 15; ++c) EXPECT_EQ(waiting.Attr(5, c), 0x1F) << c;
  EXPECT_EQ(waiting.cursor.row, 4);
  EXPECT_EQ(waiting.cursor.column, 9);

  EXPECT_EQ(line.mode, 13);
  // Trailing blanks are not counted, but the text keeps its full width of six.
  EXPECT_EQ(line.length, 4);
  EXPECT_EQ(line.text, "ab c  ");
  EXPECT_EQ(rig.Cells(5, 9, 8), "Lab c  R");
  EXPECT_EQ(rig.Attrs(5, 9, 8),
            (std::vector<std::uint8_t>{0x4E, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x4E}));
  EXPECT_EQ(rig.machine.Video().GetCursorShape(), (pc::CursorShape{6, 7}));
  EXPECT_EQ(rig.Cursor().row, 4);
  EXPECT_EQ(rig.Cursor().column, 9);
}

TEST(EditLine, Mode1ResumesWhereTheLastCallStoppedWithoutRedrawing) {
  EditorRig rig;
  rig.machine.Video().SetCursorShape({6, 7});
  rig.frontend.Key(pc::key::Letter('X'))
      .Key(pc::key::Letter('Y'))
      .Key(key::kIns)
      .Key(key::Ctrl('a'));
  // X and Y replace A and B, Ins switches to insert and Ctrl-A leaves with the cursor on the third
  // cell.
  Line line{.text = "ABCD"};
  line.Run(rig);
  EXPECT_EQ(line.mode, 1);
  EXPECT_EQ(line.text, "XYCD");

  // The caller's own cursor shape in between is not what the end restores.
  rig.machine.Video().SetCursorShape({0, 13});
  rig.Put(1, 1, "x", 0x07);
  // Drops the first call's waits, so that index 0 is the first wait of the resumed edit.
  rig.frontend.seen.clear();
  rig.frontend.Key(pc::key::Letter('Z')).Key(key::kEnter);
  // The text, row and column given here are all to be ignored in favour of the remembered field;
  // only the new edit colour is taken.
  Line again{
      .text = "ABCD", .mode = line.mode, .style = {.edit_attribute = 0x2E}, .row = 9, .column = 1};
  again.Run(rig);
  ASSERT_EQ(rig.frontend.seen.size(), 2u);
  const auto& first_wait = rig.frontend.seen[0];
  EXPECT_EQ(first_wait.Cells(5, 10, 4), "XYCD");
  for (int c = 10; c <= 13; ++c) EXPECT_EQ(first_wait.Attr(5, c), 0x2E) << c;
  EXPECT_EQ(first_wait.cursor.row, 4);
  EXPECT_EQ(first_wait.cursor.column, 11);
  EXPECT_EQ(first_wait.shape, (pc::CursorShape{3, 7}));  // insert, as the last call left it
  EXPECT_EQ(again.mode, 13);
  // Still in insert mode, Z goes in before the C and pushes the D out of the four cells.
  EXPECT_EQ(again.text, "XYZC");
  EXPECT_EQ(again.length, 4);
  EXPECT_EQ(rig.machine.Video().GetCursorShape(), (pc::CursorShape{6, 7}));
  EXPECT_EQ(rig.Cells(9, 1, 4), "    ");
}

struct Mode2Case {
  int column;
  int want_cursor_column;
};

class EditLineMode2 : public ::testing::TestWithParam<Mode2Case> {};

// In mode 2 the column given is a place for the cursor, not for the field, which stays at columns
// 10 to 13. Column 3 is therefore moved to 10 and column 14 to 13.
TEST_P(EditLineMode2, PutsTheCursorOnTheColumnMovedOntoTheField) {
  EditorRig rig;
  rig.frontend.Key(key::Ctrl('b'));
  Line line{.text = "ABCD"};
  line.Run(rig);
  ASSERT_EQ(line.mode, 2);
  rig.frontend.Key(key::kEnter);
  Line again{.text = line.text, .mode = line.mode, .column = GetParam().column};
  again.Run(rig);
  EXPECT_EQ(again.mode, 13);
  EXPECT_EQ(rig.Cursor().column + 1, GetParam().want_cursor_column);
  EXPECT_EQ(rig.Cursor().row, 4);
}

INSTANTIATE_TEST_SUITE_P(Columns, EditLineMode2,
                         ::testing::Values(Mode2Case{3, 10}, Mode2Case{10, 10}, Mode2Case{12, 12},
                                           Mode2Case{13, 13}, Mode2Case{14, 13}, Mode2Case{70, 13}),
                         [](const auto& info) {
                           return "Column" + std::to_string(info.param.column);
                         });

// Misuse: a resume with a text shorter than the field still stays inside the field and hands
// back every cell of it.
TEST(EditLine, ResumeWithAShorterTextKeepsToTheField) {
  EditorRig rig;
  rig.Put(5, 14, "R", 0x4E);
  rig.frontend.Key(key::Ctrl('a'));
  Line line{.text = "ABCD"};
  line.Run(rig);
  // Alt-R brings back the text given to this call. It has two characters for four cells, so the
  // other two must turn blank instead of keeping C and D.
  rig.frontend.Key(key::kAltR).Key(key::kEnter);
  Line again{.text = "XY", .mode = 1};
  again.Run(rig);
  EXPECT_EQ(again.text, "XY  ");
  EXPECT_EQ(again.length, 2);
  EXPECT_EQ(rig.Cells(5, 10, 5), "XY  R");
}

// Mode 1 has nothing to resume either in a new rig or after an edit of width zero, which forgets
// the field QQ had left. The call then acts like a first one: it uses its own row and column and
// applies the upper case on entry.
TEST(EditLine, ResumeWithoutRememberedFieldStartsAfresh) {
  for (bool after_empty_field : {false, true}) {
    EditorRig rig;
    if (after_empty_field) {
      rig.frontend.Key(key::Ctrl('a'));
      Line first{.text = "QQ"};
      first.Run(rig);
      Line empty{.text = "", .mode = 0};
      empty.Run(rig);
    }
    rig.frontend.Key(key::kEnter);
    Line line{.text = "ab",
              .mode = 1,
              .style = {.upper_case = true, .edit_attribute = 0x1F},
              .row = 7,
              .column = 30};
    line.Run(rig);
    EXPECT_EQ(line.mode, 13);
    EXPECT_EQ(line.text, "AB");
    EXPECT_EQ(rig.Cells(7, 30, 2), "AB");
    EXPECT_EQ(rig.Cursor().row, 6);
    EXPECT_EQ(rig.Cursor().column, 29);
  }
}

// On a CGA, writing to screen memory while the picture is being drawn causes snow, so the editor
// polls the status port there. The comparison works both ways: reads are required on the CGA and
// forbidden on the others.
TEST(EditLine, WaitsForTheRetraceOnlyOnCga) {
  for (const char* profile : {"cga", "vga", "mda"}) {
    EditorRig rig(profile);
    rig.frontend.Key(pc::key::Letter('x')).Key(key::kEnter);
    Line line{.text = "abc"};
    line.Run(rig);
    EXPECT_EQ(line.text, "xbc") << profile;
    EXPECT_EQ(rig.machine.CgaStatusReads() > 0, std::string(profile) == "cga") << profile;
  }
}

TEST(EditLine, WorksOnTheActivePage) {
  EditorRig rig;
  rig.machine.Video().SetActivePage(1);
  rig.frontend.Key(pc::key::Letter('Q')).Key(key::kEnter);
  Line line{.text = "ABC", .row = 2, .column = 5};
  line.Run(rig);
  EXPECT_EQ(line.text, "QBC");
  EXPECT_EQ(rig.Cells(2, 5, 3), "QBC");  // the active page, 1
  EXPECT_EQ(rig.machine.Video().GetCursorPosition(1).column, 5);
  // Row 2, column 5 of page 0, at two bytes a cell: (80 + 4) * 2 = 168 bytes into the page.
  const pc::Address page0_cell = rig.machine.Video().PageBase(0) + (1 * 80 + 4) * 2;
  EXPECT_NE(rig.machine.Peek(page0_cell), 'Q');
}

}  // namespace
