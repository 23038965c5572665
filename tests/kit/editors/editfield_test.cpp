// SPDX-License-Identifier: MIT
// EditField: the pointer, clicks, drags, the start column and the machine without a driver.
#include "kit/editfield/editfield.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/editline/editline.h"
#include "tests/kit/editors/editor_rig.h"

namespace {

namespace key = pc::key;
using tavo_test::EditorRig;

// Arguments and results of one edit in the same members. After an ending click `row` and `column`
// hold the clicked cell instead of the field's place, so a second Run would put the field there.
struct Field {
  std::string text = "ABCD";
  int length = -1;
  int exit_code = -1;
  kit::FieldStyle style{.edit_attribute = 0x1F};
  int row = 5;
  int column = 10;  // the field is columns 10-13
  int cursor_column = 10;

  void Run(EditorRig& rig) {
    const kit::FieldResult r = kit::EditField(
        rig.k, text,
        {.row = row, .column = column, .cursor_column = cursor_column, .style = style});
    length = r.length;
    exit_code = r.exit_code;
    cursor_column = r.cursor_column;
    row = r.row;
    column = r.column;
  }
};

// A rig with the driver reset and the pointer shown, as the programs leave it.
struct MouseRig : EditorRig {
  // The order matters: a driver reset hides the pointer, so it has to be shown afterwards.
  MouseRig() {
    kit::MouseInit(k);
    kit::MouseShow(k);
  }
};

TEST(EditField, RightClickInsideTheFieldEndsWithTheClickedCell) {
  MouseRig rig;
  // Button values are bits: 1 left, 2 right, 4 middle. The Q replaces the A and moves the cursor
  // to column 11, which keeps the cursor's column distinct from the clicked column 12 in the
  // results.
  rig.frontend.Key(pc::key::Letter('Q')).Click(5, 12, 2);
  Field f;
  f.Run(rig);
  EXPECT_EQ(f.exit_code, 1001);
  EXPECT_EQ(f.row, 5);
  EXPECT_EQ(f.column, 12);
  EXPECT_EQ(f.text, "QBCD");
  EXPECT_EQ(f.length, 4);
  EXPECT_EQ(f.cursor_column, 11);
  // The style sets no exit colour, so this is the default one, laid over all four cells even
  // though a click ended the edit.
  EXPECT_EQ(rig.Attrs(5, 10, 4), (std::vector<std::uint8_t>{0x70, 0x70, 0x70, 0x70}));
  EXPECT_TRUE(rig.machine.Mouse().PointerVisible());
}

struct ClickCase {
  const char* name;
  int row;
  int column;
  int buttons;
  int want_exit;
};

class EditFieldEndingClick : public ::testing::TestWithParam<ClickCase> {};

// A left click ends the edit only outside columns 10 to 13 of row 5, with 1000. The right button
// ends it even on the cursor's own cell, with 1001, and the middle one gives 1002. None of them
// moves the cursor or changes the text.
TEST_P(EditFieldEndingClick, ReportsButtonAndCell) {
  const ClickCase& c = GetParam();
  MouseRig rig;
  rig.frontend.Click(c.row, c.column, c.buttons);
  Field f;
  f.Run(rig);
  EXPECT_EQ(f.exit_code, c.want_exit);
  EXPECT_EQ(f.row, c.row);
  EXPECT_EQ(f.column, c.column);
  EXPECT_EQ(f.text, "ABCD");
  EXPECT_EQ(f.cursor_column, 10);
  // The machine counts columns from 0, so 9 is the field's column 10.
  EXPECT_EQ(rig.Cursor().column, 9);
  EXPECT_TRUE(rig.machine.Mouse().PointerVisible());
}

INSTANTIATE_TEST_SUITE_P(Clicks, EditFieldEndingClick,
                         ::testing::Values(ClickCase{"LeftOnePastTheLastCell", 5, 14, 1, 1000},
                                           ClickCase{"LeftLeftOfTheField", 5, 9, 1, 1000},
                                           ClickCase{"LeftOnAnotherRow", 6, 11, 1, 1000},
                                           ClickCase{"LeftBottomRight", 25, 80, 1, 1000},
                                           ClickCase{"RightOnTheCursorCell", 5, 10, 2, 1001},
                                           ClickCase{"MiddleAnywhere", 1, 1, 4, 1002}),
                         [](const auto& info) { return std::string(info.param.name); });

// A left click inside the field only places the cursor, so the edit goes on until Enter, whose
// code 13 becomes the exit code.
TEST(EditField, LeftClickOnTheCursorCellChangesNothing) {
  MouseRig rig;
  rig.frontend.Click(5, 10).Key(key::kEnter);
  Field f;
  f.Run(rig);
  EXPECT_EQ(f.exit_code, 13);
  EXPECT_EQ(f.row, 5);
  EXPECT_EQ(f.column, 10);
  EXPECT_EQ(f.cursor_column, 10);
  for (const auto& seen : rig.frontend.seen) {
    EXPECT_EQ(seen.cursor.column, 9);
    EXPECT_TRUE(seen.pointer_visible);  // shown while waiting
  }
}

// Mouse input inside or around the field, then Enter: the text, the cursor and the field's
// place as the edit leaves them.
struct MouseEditCase {
  const char* name;
  bool driver;
  int cursor_column;  // where the edit starts
  // Takes the base class so that a case can use the scripting calls without knowing the recording
  // frontend.
  std::function<void(host::Headless&)> script;
  std::string want_text;
  int want_cursor_column;
};

class EditFieldMouseEdit : public ::testing::TestWithParam<MouseEditCase> {};

// The script runs between the start of the edit and the final Enter. If mouse input ended the edit
// too early, the exit code would be 1000 or more instead of 13.
TEST_P(EditFieldMouseEdit, EndsWithEnterAsExpected) {
  const MouseEditCase& c = GetParam();
  EditorRig rig("vga", c.driver);
  // The reset answers -1 when a driver is present and 0 when there is none.
  EXPECT_EQ(kit::MouseInit(rig.k), c.driver ? -1 : 0);
  if (c.driver) kit::MouseShow(rig.k);
  c.script(rig.frontend);
  rig.frontend.Key(key::kEnter);
  Field f{.cursor_column = c.cursor_column};
  f.Run(rig);
  EXPECT_EQ(f.exit_code, 13);
  EXPECT_EQ(f.text, c.want_text);
  EXPECT_EQ(f.cursor_column, c.want_cursor_column);
  // Without an ending click the field's own place comes back.
  EXPECT_EQ(f.row, 5);
  EXPECT_EQ(f.column, 10);
}

// A press moves the cursor at once: with the button held on column 12, K replaces the C and the
// cursor goes on to 13, where the release leaves it. The chords use 3 (left and right) and 6
// (right and middle); neither ends the edit nor moves the cursor. Without a driver the right click
// at column 30 would have given 1001 had it been seen.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditFieldMouseEdit,
    ::testing::Values(
        MouseEditCase{"LeftClickInsideMovesTheCursorThere", true, 10,
                      [](host::Headless& h) { h.Click(5, 12).Key(pc::key::Letter('Z')); }, "ABZD",
                      13},
        MouseEditCase{
            "DraggingAlongTheFieldDragsTheCursor", true, 10,
            [](host::Headless& h) { h.Press(5, 11).MoveTo(5, 12).MoveTo(5, 13).Release(); }, "ABCD",
            13},
        MouseEditCase{"KeyTypedWhileTheButtonIsHeldIsHandled", true, 10,
                      [](host::Headless& h) { h.Press(5, 12).Key(pc::key::Letter('K')).Release(); },
                      "ABKD", 13},
        MouseEditCase{"ChordsAreIgnored", true, 10,
                      [](host::Headless& h) { h.Click(8, 40, 3).Click(5, 11, 6); }, "ABCD", 10},
        MouseEditCase{"WithoutDriverReadsKeysAndIgnoresTheMouse", false, 12,
                      [](host::Headless& h) { h.Click(5, 30, 2).Key(pc::key::Letter('X')); },
                      "ABXD", 13}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
  int cursor_column;
  int want;
};

class EditFieldStartColumn : public ::testing::TestWithParam<StartCase> {};

// Five blanks from column 18 make a field of columns 18 to 22. A start to the left is moved to 18
// and one to the right to 22, so 17 becomes 18 and 23 becomes 22, with or without a driver.
TEST_P(EditFieldStartColumn, MovedOntoTheFieldAndReportedBack) {
  for (bool driver : {true, false}) {
    EditorRig rig("vga", driver);
    kit::MouseInit(rig.k);
    rig.frontend.Key(key::kEnter);
    Field f{.text = "     ", .column = 18, .cursor_column = GetParam().cursor_column};
    f.Run(rig);
    EXPECT_EQ(f.exit_code, 13);
    EXPECT_EQ(f.cursor_column, GetParam().want) << driver;
    // Enter is the only step of the script, so there is one wait, and it shows the cursor before
    // any key has acted.
    ASSERT_EQ(rig.frontend.seen.size(), 1u);
    EXPECT_EQ(rig.frontend.seen[0].cursor.column, GetParam().want - 1) << driver;
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, EditFieldStartColumn,
                         ::testing::Values(StartCase{1, 18}, StartCase{17, 18}, StartCase{18, 18},
                                           StartCase{20, 20}, StartCase{22, 22}, StartCase{23, 22},
                                           StartCase{80, 22}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must differ within the suite.
                           return "Column" + std::to_string(info.param.cursor_column);
                         });

// With no cell to edit, nothing is clamped or drawn: column 44 comes back as given. A visible
// count of 0 means the pointer is shown, since hiding it counts below zero.
TEST(EditField, EmptyTextReturnsAtOnceWithThePointerAsItWas) {
  MouseRig rig;
  rig.machine.Video().SetCursorShape({1, 9});
  Field f{.text = "", .cursor_column = 44};
  f.Run(rig);
  EXPECT_EQ(f.length, 0);
  EXPECT_EQ(f.exit_code, 0);
  EXPECT_EQ(f.cursor_column, 44);
  EXPECT_EQ(rig.machine.Mouse().VisibleCount(), 0);
  EXPECT_EQ(rig.machine.Video().GetCursorShape(), (pc::CursorShape{1, 9}));
  EXPECT_TRUE(rig.frontend.seen.empty());
}

TEST(EditField, UsesTheCellSizeOfTheMode) {
  MouseRig rig;
  rig.machine.Video().SetMode(1);  // 40 columns: 16 pixels a column
  // Reset and shown again after the mode change, before the clicks are queued. Column 12 begins at
  // pixel 11 * 16 = 176; divided by 8 that would be column 23, outside the field, and the click
  // would end the edit before the Z.
  kit::MouseInit(rig.k);
  kit::MouseShow(rig.k);
  rig.frontend.Click(5, 12).Key(pc::key::Letter('Z')).Click(3, 3, 2);
  Field f;
  f.Run(rig);
  EXPECT_EQ(f.text, "ABZD");
  EXPECT_EQ(f.exit_code, 1001);
  EXPECT_EQ(f.row, 3);
  EXPECT_EQ(f.column, 3);
}

TEST(EditField, LeavesEditLinesRememberedFieldAlone) {
  MouseRig rig;
  // Ctrl-A ends the line edit with code 1, which as a mode asks to resume. The cursor is left on
  // the second cell, behind the X.
  rig.frontend.Key(pc::key::Letter('X')).Key(key::Ctrl('a'));
  std::string line = "ABC";
  const kit::LineOptions options{.row = 3, .column = 1, .style = {.edit_attribute = 0x1F}};
  ASSERT_EQ(kit::EditLine(rig.k, line, options).exit_code, 1);

  rig.frontend.Key(key::kEnd).Key(key::kTab);
  Field f;
  f.Run(rig);
  ASSERT_EQ(f.exit_code, 9);

  rig.frontend.Key(pc::key::Letter('Y')).Key(key::kEnter);
  kit::LineOptions resume = options;
  resume.mode = 1;
  // Y has to land on the second cell of the line. Had the field edit replaced the remembered place
  // or cursor, the result would not be XYC.
  EXPECT_EQ(kit::EditLine(rig.k, line, resume).exit_code, 13);
  EXPECT_EQ(line, "XYC");
  EXPECT_EQ(f.text, "ABCD");
}

}  // namespace
