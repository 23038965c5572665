// SPDX-License-Identifier: MIT
// The key handling both field editors share, run through each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/editfield/editfield.h"
#include "kit/editline/editline.h"
#include "tests/kit/editors/editor_rig.h"

namespace {

using pc::KeyCode;
namespace key = pc::key;

// Places count from 1, and the field starts at column 10, so a wanted cursor column of 10 means
// its first cell.
constexpr int kRow = 5;
constexpr int kColumn = 10;

using pc::key::Letter;

// One edit from its first key to its end. The flags come last with defaults, so most rows leave
// them out.
struct KeysCase {
  const char* name;
  std::string text;
  std::vector<KeyCode> keys;
  std::string want_text;
  // Keys with a character give its code, such as 13 for Enter or 89 for a Y typed on the last
  // cell. Keys without one give their scan code negated, such as -75 for Left.
  int want_exit;
  int want_cursor_column;
  // Counts up to the last character that is not a blank; leading blanks count, so " A  " has
  // length 2.
  int want_length;
  int numeric = 0;
  int upper_case = 0;
  bool insert = false;
};

// The text is also the field's width, so it keeps its size throughout. In BackspaceDeletesLeft the
// cursor goes to column 12, the B before it is deleted, C and D move left and a blank fills the
// end: "ACD ", cursor 11, length 3. In InsertOnLastCellEndsWithCode X makes "XAB", End goes to
// column 12, and Y replaces the B there because nothing can shift further, ending with 89. End
// stops behind the last character, or on the last cell when the field is full.
const KeysCase kCases[] = {
    {"BackspaceAtFirstCell", "ABC", {key::kBackspace}, "ABC", 8, 10, 3},
    {"BackspaceDeletesLeft",
     "ABCD",
     {key::kRight, key::kRight, key::kBackspace, key::kEnter},
     "ACD ",
     13,
     11,
     3},
    {"DelPullsTheRestLeft", "ABCD", {key::kRight, key::kDel, key::kEnter}, "ACD ", 13, 11, 3},
    {"DelOnLastCell", "ABCD", {key::kEnd, key::kDel, key::kEnter}, "ABC ", 13, 13, 3},
    {"OverwriteTypes", "AB  ", {Letter('X'), key::kEnter}, "XB  ", 13, 11, 2},
    {"InsertShiftsRight", "AB ", {Letter('X'), key::kEnter}, "XAB", 13, 11, 3, 0, 0, true},
    {"InsertOnLastCellEndsWithCode",
     "AB ",
     {Letter('X'), key::kEnd, Letter('Y')},
     "XAY",
     89,
     12,
     3,
     0,
     0,
     true},
    {"TypingLastCellEnds", "AB", {key::kRight, Letter('Y')}, "AY", 89, 11, 2},
    {"NumericRefusesLetters",
     "    ",
     {Letter('D'), Letter('5'), Letter('e'), Letter('x'), Letter('+'), key::kEnter},
     "5e+ ",
     13,
     13,
     3,
     1},
    {"NumericTakesItsSet",
     "        ",
     {Letter('+'), Letter('-'), Letter('.'), Letter('E'), Letter('e'), Letter('0'), Letter('9'),
      key::kEnter},
     "+-.Ee09 ",
     13,
     17,
     7,
     1},
    {"UpperCaseOnEntry", "abc d", {key::kEnter}, "ABC D", 13, 10, 5, 0, 1},
    {"UpperCaseTyped", "   ", {Letter('x'), Letter('1'), key::kEnter}, "X1 ", 13, 12, 2, 0, 1},
    {"UpperCaseLastCellCode", "a", {Letter('y')}, "Y", 89, 10, 1, 0, 1},
    {"NumericUpperCase", "  ", {Letter('e'), key::kEnter}, "E ", 13, 11, 1, 1, 1},
    {"AltCThenAltR",
     "HELLO",
     {key::kRight, key::kAltC, key::kRight, key::kAltR, key::kEnter},
     "HELLO",
     13,
     11,
     5},
    {"AltCBlanks", "HELLO", {key::kRight, key::kAltC, key::kEnter}, "     ", 13, 10, 0},
    {"AltRRestoresUpperCased", "ab", {key::kAltC, key::kAltR, key::kEnter}, "AB", 13, 10, 2, 0, 1},
    {"EscKeepsEdits", "ABC", {Letter('Z'), key::kEsc}, "ZBC", 27, 11, 3},
    {"HomeToFirst", "ABC", {key::kRight, key::kRight, key::kHome, key::kEnter}, "ABC", 13, 10, 3},
    {"EndFull", "ABC", {key::kEnd, key::kEnter}, "ABC", 13, 12, 3},
    {"EndPartial", " A  ", {key::kEnd, key::kEnter}, " A  ", 13, 12, 2},
    {"EndBlank", "    ", {key::kRight, key::kEnd, key::kEnter}, "    ", 13, 10, 0},
    {"EndCountsOnlyCode32AsBlank",
     std::string("AB\0", 3),
     {key::kEnd, key::kEnter},
     std::string("AB\0", 3),
     13,
     12,
     3},
    {"LeftAtFirstCell", "ABC", {key::kRight, key::kLeft, key::kLeft}, "ABC", -75, 10, 3},
    {"RightAtLastCell", "ABC", {key::kEnd, key::kRight}, "ABC", -77, 12, 3},
    {"Up", "A", {key::kUp}, "A", -72, 10, 1},
    {"Down", "A", {key::kDown}, "A", -80, 10, 1},
    {"PgUp", "A", {key::kPgUp}, "A", -73, 10, 1},
    {"PgDn", "A", {key::kPgDn}, "A", -81, 10, 1},
    {"F1", "A", {key::F(1)}, "A", -59, 10, 1},
    {"F10", "A", {key::F(10)}, "A", -68, 10, 1},
    {"ShiftTab", "A", {key::kShiftTab}, "A", -15, 10, 1},
    {"CtrlRight", "A", {pc::Extended(pc::scan::kCtrlRight)}, "A", -116, 10, 1},
    {"Tab", "A", {key::kTab}, "A", 9, 10, 1},
    {"CtrlA", "A", {key::Ctrl('a')}, "A", 1, 10, 1},
    {"CtrlB", "A", {key::Ctrl('b')}, "A", 2, 10, 1},
    {"InsTogglesMode", "AB ", {key::kIns, Letter('X'), key::kEnter}, "XAB", 13, 11, 3},
};

enum class Editor { kLine, kField };

kit::FieldStyle Style(const KeysCase& c) {
  return {.numeric = c.numeric != 0, .upper_case = c.upper_case != 0, .edit_attribute = 0x1F};
}

class FieldKeysTest : public ::testing::TestWithParam<std::tuple<KeysCase, Editor>> {};

// Each row of the table runs once per editor, so a change in the shared key handling has to suit
// both.
TEST_P(FieldKeysTest, EndsWithTextLengthAndExitCode) {
  const auto& [c, editor] = GetParam();
  tavo_test::EditorRig rig;
  // A tall cursor is how the caller asks for insert mode; with the rig's usual shape the edit
  // starts in overwrite.
  if (c.insert) rig.machine.Video().SetCursorShape({2, 7});
  // Queued before the call, because the editor returns only when the edit has ended.
  for (KeyCode k : c.keys) rig.frontend.Key(k);
  std::string text = c.text;
  int length = -1, exit_code = 0;
  if (editor == Editor::kLine) {
    const kit::LineResult r =
        kit::EditLine(rig.k, text, {.row = kRow, .column = kColumn, .style = Style(c)});
    length = r.length;
    exit_code = r.exit_code;
  } else {
    const kit::FieldResult r = kit::EditField(
        rig.k, text, {.row = kRow, .column = kColumn, .cursor_column = kColumn, .style = Style(c)});
    length = r.length;
    exit_code = r.exit_code;
    // Only the field editor reports the cursor and its place; for the line editor the machine's
    // cursor, checked below, is the evidence.
    EXPECT_EQ(r.cursor_column, c.want_cursor_column);
    EXPECT_EQ(r.row, kRow);
    EXPECT_EQ(r.column, kColumn);
  }
  EXPECT_EQ(text, c.want_text);
  EXPECT_EQ(exit_code, c.want_exit);
  EXPECT_EQ(length, c.want_length);
  // The screen must hold the same characters as the returned text, including blanks left by a
  // deletion.
  EXPECT_EQ(rig.Cells(kRow, kColumn, static_cast<int>(c.text.size())), c.want_text);
  EXPECT_EQ(rig.Cursor().column, c.want_cursor_column - 1);
  EXPECT_EQ(rig.Cursor().row, kRow - 1);
  // Shows that the edit did not end before the last key, which the exit code alone would not
  // always reveal.
  EXPECT_TRUE(rig.frontend.ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Editor::kLine, Editor::kField)),
                         [](const auto& info) {
                           // The suffix keeps the names of the two runs of a case apart.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Editor::kLine ? "_Line" : "_Field");
                         });

// Cursor shapes per adapter: the caller's shape picks the mode, Ins flips it at once, the end
// puts the caller's shape back.
struct ShapeCase {
  const char* profile;
  pc::CursorShape caller;
  pc::CursorShape first;
  pc::CursorShape after_ins;
};

class CursorShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The shape at the first wait shows the mode taken from the caller, and the one at the second wait
// shows it after Ins. With {2, 7} on a VGA the edit starts in insert, {3, 7}, and Ins turns it to
// overwrite, {6, 7}. The monochrome adapters use shapes further down their taller cells, {12, 13}
// and {6, 13}.
TEST_P(CursorShapeTest, FollowsInsertFlagAndAdapter) {
  const ShapeCase& c = GetParam();
  tavo_test::EditorRig rig(c.profile);
  rig.machine.Video().SetCursorShape(c.caller);
  rig.frontend.Key(key::kIns).Key(key::kEnter);
  std::string text = "ABC";
  kit::EditLine(rig.k, text, {.row = 3, .column = 1, .style = {.exit_attribute = 0x07}});
  // One wait for each key; the indexes below depend on it.
  ASSERT_EQ(rig.frontend.seen.size(), 2u);
  EXPECT_EQ(rig.frontend.seen[0].shape, c.first);
  EXPECT_EQ(rig.frontend.seen[1].shape, c.after_ins);
  // The caller gets back exactly what it had set, even a shape such as {3, 6} that the editor
  // never shows itself.
  EXPECT_EQ(rig.machine.Video().GetCursorShape(), c.caller);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, CursorShapeTest,
    ::testing::Values(ShapeCase{"vga", {6, 7}, {6, 7}, {3, 7}},
                      ShapeCase{"vga", {2, 7}, {3, 7}, {6, 7}},
                      ShapeCase{"vga", {3, 6}, {6, 7}, {3, 7}},  // 3 lines: overwrite
                      ShapeCase{"cga", {0, 7}, {3, 7}, {6, 7}},
                      ShapeCase{"ega", {6, 7}, {6, 7}, {3, 7}},
                      ShapeCase{"mda", {11, 12}, {12, 13}, {6, 13}},
                      ShapeCase{"hercules", {4, 12}, {6, 13}, {12, 13}}),
    [](const auto& info) {
      std::string name(info.param.profile);
      // Hyphens are not allowed in a test name. The index is added because a profile can occur
      // more than once, as vga does.
      std::erase(name, '-');
      return name + "_" + std::to_string(info.index);
    });

}  // namespace
