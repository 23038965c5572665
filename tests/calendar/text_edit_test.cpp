// SPDX-License-Identifier: MIT
// The multi-line editor in polled use, as the note posting screen drives it: a 5-line window at
// row 18, column 3, 76 columns wide, wrapping at column 75, tab stops every 4 columns.
#include "calendar/textedit/text_edit.h"

#include <gtest/gtest.h>

#include "calendar/textedit/text_ops.h"
#include "host/headless/headless.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/mouse/mouse.h"
#include "tests/support/machine.h"

namespace {

using calendar::EditAction;
using calendar::EditArea;
namespace key = pc::key;

// The fixture keeps what a polled caller keeps between calls: the lines, the area and the key last
// read. A key read by one call does nothing until it is handed to the next, so a press here is one
// call that acts on the key and then looks for another.
class Editor : public ::testing::Test {
 protected:
  // Lines 1 to 5 start as given; the window is drawn and the editor waits for keys.
  void Start(std::vector<std::string> lines = {}, int wrap_column = 75) {
    // Line n lives in text[n]. Lines not given keep their old text, so a test that starts twice
    // must give all five or reset `text` itself.
    for (std::size_t i = 0; i < lines.size(); ++i) text[i + 1] = lines[i];
    area = EditArea{
        .rows = 5, .width = 76, .wrap_column = wrap_column, .tab_width = 4, .colour = 0x70};
    // The cursor's place at the start call becomes the window's top left cell; the area set above
    // holds only its size.
    kit::Locate(t.k, 18, 3);
    Call("", EditAction::kStart);
  }
  // One polled call acting on `k`; returns the key the call read afterwards.
  std::string Call(std::string k, EditAction action = EditAction::kNextKey) {
    key = std::move(k);
    // The editor writes the action back, so it gets a local copy. After a start or a key it must
    // come back as kNextKey.
    EditAction a = action;
    editor.EditText(text, key, a, area);
    EXPECT_EQ(a, EditAction::kNextKey);
    return key;
  }
  // An empty result means no key was left in the keyboard buffer. A test that expects one to come
  // back uses Call instead.
  void Press(pc::KeyCode k) { EXPECT_EQ(Call(kit::KeyText(k)), ""); }
  void Type(std::string_view s) {
    for (char c : s) Press({static_cast<std::uint8_t>(c), 0});
  }
  void Waiting(pc::KeyCode k) { ASSERT_TRUE(t.machine.Keyboard().Store(k)); }
  // Index 2 is column 3, so these are the window's columns 3 to 78 without the screen on either
  // side.
  std::string Row(int row) { return host::ScreenRow(t.machine, row).substr(2, 76); }
  std::pair<int, int> Cursor() const { return {area.line, area.column}; }

  // Must stay ahead of `editor`, which is built from t.k; members are constructed in the order
  // they are declared.
  tavo_test::TestMachine t;
  calendar::TextEditor editor{t.k};
  // Six entries for five lines, as index 0 is not used.
  std::vector<std::string> text = std::vector<std::string>(6);
  EditArea area;
  std::string key;
};

// Fills up to the window's width, so comparing a row also proves that the cells behind the text
// are blank.
std::string Padded(std::string s) {
  s.resize(76, ' ');
  return s;
}

// Column 78 is the last of the 76 that begin at 3, so 79 must keep the colour 0x07. The empty
// second line still counts, because the last line is the last one with text.
TEST_F(Editor, TheWindowIsDrawnInItsColourAndTheCursorStandsAtItsFirstCell) {
  Start({"first", "", "third"});
  EXPECT_EQ(Row(18), Padded("first"));
  EXPECT_EQ(Row(20), Padded("third"));
  EXPECT_EQ(host::ScreenAttr(t.machine, 22, 78), 0x70);
  EXPECT_EQ(host::ScreenAttr(t.machine, 22, 79), 0x07);
  EXPECT_EQ(area.last_line, 3);
  EXPECT_EQ(kit::CursorRow(t.k), 18);
  EXPECT_EQ(kit::CursorColumn(t.k), 3);
}

// 69 + 1 + 5 characters fill the line to column 75, and the cursor may stand at 76 without a wrap.
// The "x" would be character 76, so "hello" moves down with it and the blank before it is dropped.
TEST_F(Editor, TheSeventySixthCharacterTakesItsWordToTheNextLine) {
  Start();
  const std::string line = std::string(69, 'a') + " hello";
  Type(line);
  EXPECT_EQ(Cursor(), std::make_pair(1, 76));
  Type("x");
  EXPECT_EQ(text[1], std::string(69, 'a'));
  EXPECT_EQ(text[2], "hellox");
  EXPECT_EQ(Cursor(), std::make_pair(2, 7));
  EXPECT_EQ(Row(19), Padded("hellox"));
  EXPECT_EQ(area.last_line, 2);
}

TEST_F(Editor, AWordTypedIntoInTheMiddleMovesWholeWithTheCursor) {
  Start();
  Type(std::string(69, 'a') + " hello");
  for (int i = 0; i < 3; ++i) Press(key::kLeft);
  Type("x");
  EXPECT_EQ(text[1], std::string(69, 'a'));
  EXPECT_EQ(text[2], "hexllo");
  EXPECT_EQ(Cursor(), std::make_pair(2, 4));
}

// The column is the length plus the sentence gap plus one: "end." gives 4 + 2 + 1 and "end" gives
// 3 + 1 + 1. A line that ends in a blank, or is empty, gets no gap.
TEST_F(Editor, EndLeavesTheGapOfASentence) {
  for (const auto& [line, column] :
       std::vector<std::pair<std::string, int>>{{"end.", 7}, {"end", 5}, {"end ", 5}, {"", 1}}) {
    Start({line});
    Press(key::kEnd);
    EXPECT_EQ(area.column, column) << '"' << line << '"';
  }
}

// The join puts in the same gap that End leaves, two blanks after "?". The cursor stands on the
// first joined character, 4 + 2 + 1 = 7.
TEST_F(Editor, BackspaceAtTheStartOfALineJoinsItToTheOneAbove) {
  Start({"Why?", "Because it is"});
  Press(key::kDown);
  Press(key::kBackspace);
  EXPECT_EQ(text[1], "Why?  Because it is");
  EXPECT_EQ(text[2], "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 7));
  EXPECT_EQ(area.last_line, 1);
  EXPECT_EQ(area.changed, -1);
  EXPECT_EQ(Row(19), Padded(""));
}

TEST_F(Editor, DeletingOnAFullLinePullsUpOneWordOnlyWhenItFits) {
  std::string full;
  for (int i = 0; i < 14; ++i) full += "abcd ";
  full += "abcd";  // 74 characters
  Start({full, "xy more words"});
  EXPECT_EQ(text[2], "xy more words");  // no room for "xy" yet
  // After one deletion 73 + 1 + 2 is 76, still one too many. After the second, 72 + 1 + 2 is
  // exactly 75 and "xy" comes up.
  Press(key::kDel);
  Press(key::kDel);
  EXPECT_EQ(text[1], full.substr(2) + " xy");
  EXPECT_EQ(text[2], "more words");
  Press(key::kDel);
  EXPECT_EQ(text[2], "more words");  // "more" does not fit behind one free column
}

TEST_F(Editor, WrapJoinsOnlyLinesThatStartWithAWord) {
  struct Case {
    std::string second;
    bool joined;
  };
  for (const Case& c : {Case{"two", true}, Case{"\x14two", false}, Case{" two", false},
                        Case{"short words here", false}}) {
    text = std::vector<std::string>(6);
    Start({"one", c.second});
    Press(key::kEnd);
    Press(key::kBackspace);  // a deletion on the edited line pulls up what fits
    EXPECT_EQ(text[2].empty(), c.joined) << c.second;
  }
}

TEST_F(Editor, EnterKeepsTheIndentationAndDoesNothingOnTheLastLine) {
  Start({"    indented text"});
  Press(key::kHome);
  EXPECT_EQ(area.column, 5);
  // "indented" fills columns 5 to 12, so the next word starts at 14. Enter there drops the blank
  // at 13 from the upper line and gives the lower one the same four blanks in front.
  Press(pc::Extended(pc::scan::kCtrlRight));
  EXPECT_EQ(area.column, 14);
  Press(key::kEnter);
  EXPECT_EQ(text[1], "    indented");
  EXPECT_EQ(text[2], "    text");
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));

  for (int i = 0; i < 3; ++i) Press(key::kDown);
  Type("x");
  const std::vector<std::string> before = text;
  Press(key::kEnter);
  EXPECT_EQ(text, before);
  EXPECT_EQ(Cursor(), std::make_pair(5, 6));
}

// The stops are columns 1, 5, 9 and so on. On an empty line the tab keys only move the cursor and
// store no blanks.
TEST_F(Editor, TabStopsEveryFourColumns) {
  Start();
  Press(key::kTab);
  EXPECT_EQ(area.column, 5);
  Press(key::kTab);
  EXPECT_EQ(area.column, 9);
  Press(key::kShiftTab);
  EXPECT_EQ(area.column, 5);
  Press(key::kShiftTab);
  Press(key::kRight);
  Press(key::kRight);
  EXPECT_EQ(area.column, 3);
  Press(key::kShiftTab);
  EXPECT_EQ(area.column, 1);
  EXPECT_EQ(text[1], "");

  Type("abcdef");
  // Four steps back from column 7 leave the cursor on "c" at column 3, so Tab needs two blanks to
  // reach 5.
  for (int i = 0; i < 4; ++i) Press(key::kLeft);
  Press(key::kTab);  // inside the text: blanks up to the stop
  EXPECT_EQ(text[1], "ab  cdef");
  EXPECT_EQ(area.column, 5);
  Press(key::kShiftTab);  // back to the stop before, taking out what lies between
  EXPECT_EQ(text[1], "cdef");
  EXPECT_EQ(area.column, 1);
}

TEST_F(Editor, ASecondArrowAlreadyWaitingIsTakenInTheSameStep) {
  Start();
  Type("ab");
  Press(key::kLeft);
  EXPECT_EQ(area.column, 2);
  // From column 2 the second Left has nowhere to go, so the column cannot show that it was taken;
  // the empty keyboard buffer does.
  Waiting(key::kLeft);
  Press(key::kLeft);
  EXPECT_EQ(area.column, 1);
  EXPECT_EQ(kit::KeyPeek(t.k), 0);  // both were taken

  Waiting(key::kDown);
  Press(key::kDown);
  EXPECT_EQ(area.line, 3);
  Waiting(key::kRight);  // a different key waiting stays for the next call
  EXPECT_EQ(Call(kit::KeyText(key::kUp)), kit::KeyText(key::kRight));
  EXPECT_EQ(area.line, 2);
}

TEST_F(Editor, ThePolledCallerSeesEachKeyBeforeTheEditorActsOnIt) {
  Start();
  Waiting({'a', 0x1E});
  EXPECT_EQ(Call(""), "a");
  EXPECT_EQ(text[1], "");
  Waiting(key::kEsc);
  EXPECT_EQ(Call("a"), "\x1B");
  EXPECT_EQ(text[1], "a");
  // The caller stops at Esc: it is never acted on, and the window stays.
  EXPECT_EQ(Row(18), Padded("a"));
  // -1 is inserting, the state after a start, and 1 is overwriting.
  EXPECT_EQ(area.insert_state, -1);
  Press(key::kIns);
  EXPECT_EQ(area.insert_state, 1);
}

TEST_F(Editor, AClickInTheWindowPlacesTheCursorAndComesBackAsAPseudoKey) {
  kit::MouseInit(t.k);
  Start({"first line", "second line"});
  t.machine.HostMouse(19, 11, 1);
  t.machine.HostMouse(19, 11, 0);
  std::string k = Call("");
  // The click need not come back from the first poll, so a few more calls with no key are allowed.
  for (int i = 0; i < 3 && k.empty(); ++i) k = Call("");
  EXPECT_EQ(k, calendar::kMouseClickKey);
  EXPECT_EQ(Cursor(), std::make_pair(2, 9));
  EXPECT_EQ(Call(k), "");
  EXPECT_EQ(area.key_not_handled, -1);
  EXPECT_EQ(kit::CursorRow(t.k), 19);
  EXPECT_EQ(kit::CursorColumn(t.k), 11);
}

TEST_F(Editor, NothingTypedIsLostOffTheLastLine) {
  // A wrap column of 0 turns wrapping off; otherwise the start would already pull "2" up behind
  // "1".
  Start({"1", "2", "3", "4", "5"}, 0);
  Press(pc::key::Ctrl('n'));  // would push line 5 out
  EXPECT_EQ(t.frontend.Beeps(), 1);
  EXPECT_EQ(text[5], "5");
  EXPECT_EQ(text[1], "1");

  // A wrap that needs a new line while all five are in use stays on its line.
  std::string words;
  for (int i = 0; i < 15; ++i) words += "word ";
  // Line 2 takes no text in front of it; lines 3 to 5 are not pulled up at the start.
  Start({words.substr(0, 74), " two", "x y", "x y", "x y"});
  Press(key::kEnd);
  EXPECT_EQ(area.column, 76);  // "word" ends at 74, one blank after it
  Type("zz");
  EXPECT_EQ(area.status, calendar::kStatusOverflow);
  EXPECT_EQ(text[2], " two");
  EXPECT_EQ(text[5], "x y");
  EXPECT_EQ(text[1].substr(74), " zz");
}

TEST_F(Editor, NoLineGrowsPast255Characters) {
  // Wrapping is off, so the length limit alone decides. The refused "y" leaves the cursor in
  // column 1, where the overwriting one then lands.
  Start({std::string(255, 'x')}, 0);
  Type("y");
  EXPECT_EQ(text[1], std::string(255, 'x'));
  Press(key::kIns);
  Type("y");  // overwriting keeps the length
  EXPECT_EQ(text[1], "y" + std::string(254, 'x'));
}

TEST_F(Editor, CtrlPTypesTheNextCodeButNeverALineBreak) {
  Start();
  Press(key::Ctrl('p'));
  Press(key::Ctrl('a'));
  // Ctrl-A is stored as code 1 and not carried out as a command.
  EXPECT_EQ(text[1], "\x01");
  for (char c : {'\r', '\n', '\x1A'}) {
    Press(key::Ctrl('p'));
    Press({static_cast<std::uint8_t>(c), 0});
  }
  EXPECT_EQ(text[1], "\x01");
  EXPECT_EQ(t.frontend.Beeps(), 3);
  EXPECT_EQ(text[2], "");
}

TEST_F(Editor, CtrlPgDnGoesToTheEndOfTheLastLineInAFiveLineWindow) {
  Start({"one", "two", "three"}, 0);
  Press(pc::Extended(pc::scan::kCtrlPgDn));
  // Column 6 is right behind the five letters of "three"; unlike End, this key leaves no gap.
  EXPECT_EQ(Cursor(), std::make_pair(3, 6));
  EXPECT_EQ(area.top_line, 1);
  Press(pc::Extended(pc::scan::kCtrlPgUp));
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(Editor, WordMovesStopAtTheStartOfWords) {
  Start({"alpha (beta) gamma", "  delta"}, 0);
  Press(pc::Extended(pc::scan::kCtrlRight));
  EXPECT_EQ(area.column, 8);  // "beta": "(" is a delimiter
  Press(pc::Extended(pc::scan::kCtrlRight));
  EXPECT_EQ(area.column, 14);
  Press(pc::Extended(pc::scan::kCtrlRight));
  EXPECT_EQ(Cursor(), std::make_pair(2, 3));
  Press(pc::Extended(pc::scan::kCtrlLeft));
  EXPECT_EQ(Cursor(), std::make_pair(1, 14));
  Press(pc::Extended(pc::scan::kCtrlLeft));
  EXPECT_EQ(area.column, 8);
}

TEST_F(Editor, CtrlYDeletesTheCursorLine) {
  Start({"one", "two", "three"}, 0);
  Press(key::kDown);
  Press(key::Ctrl('y'));
  EXPECT_EQ(text[2], "three");
  EXPECT_EQ(area.last_line, 2);
  EXPECT_EQ(Row(19), Padded("three"));
  EXPECT_EQ(Row(20), Padded(""));
}

TEST_F(Editor, ModalUseEditsUntilEscAndPutsTheScreenBack) {
  kit::Locate(t.k, 18, 1);
  kit::PutText(t.k, "underneath");
  // Modal use returns only after Esc, so every key has to be waiting before the call.
  for (pc::KeyCode k : {pc::key::Letter('h'), pc::key::Letter('i'), key::kEsc}) Waiting(k);
  area = EditArea{.rows = 5, .width = 76, .wrap_column = 75, .tab_width = 4, .colour = 0x70};
  kit::Locate(t.k, 18, 3);
  EditAction action = EditAction::kModal;
  editor.EditText(text, key, action, area);
  EXPECT_EQ(action, EditAction::kModal);
  EXPECT_EQ(text[1], "hi");
  EXPECT_EQ(area.changed, -1);
  EXPECT_EQ(host::ScreenRow(t.machine, 18).substr(0, 10), "underneath");
  EXPECT_EQ(t.machine.View().cursor_shape.start, 11);
}

TEST_F(Editor, RestoreActionPutsBackTheScreenSavedAtTheStart) {
  kit::Locate(t.k, 19, 1);
  kit::PutText(t.k, "underneath");
  Start();
  Type("typed");
  EXPECT_EQ(Row(18), Padded("typed"));
  EditAction action = EditAction::kRestore;
  editor.EditText(text, key, action, area);
  // The action comes back as kStart, not kNextKey, which is why this test does not go through
  // Call.
  EXPECT_EQ(action, EditAction::kStart);
  EXPECT_EQ(host::ScreenRow(t.machine, 19).substr(0, 10), "underneath");
  EXPECT_EQ(Row(18), Padded(""));
}

TEST(TextOps, Measures) {
  using namespace calendar::textedit;
  EXPECT_EQ(SentenceGap("a."), 2);
  EXPECT_EQ(SentenceGap("a!"), 2);
  EXPECT_EQ(SentenceGap("a?"), 2);
  EXPECT_EQ(SentenceGap("a"), 1);
  EXPECT_EQ(SentenceGap("a "), 0);
  EXPECT_EQ(SentenceGap(""), 0);
  // Positions count from 1 and the search runs backwards, so 5 finds the blank at 3. A start past
  // the end searches from the end, and 0 means none was found.
  EXPECT_EQ(FindBlankBack(5, "ab cd ef"), 3);
  EXPECT_EQ(FindBlankBack(2, "ab cd"), 0);
  EXPECT_EQ(FindBlankBack(99, "ab cd"), 3);
  // A zero byte counts as a blank. The length is given because the view would otherwise end at
  // that byte.
  EXPECT_EQ(LeadingBlanks(std::string_view(" \0 x", 4)), 3);
  EXPECT_TRUE(IsBlank(std::string_view(" \0", 2)));
  EXPECT_FALSE(IsBlank(" x"));
  EXPECT_TRUE(IsWordDelimiter("a\\b", 2));
  // The position just past the end counts as a delimiter, so a word at the end of a line has one
  // behind it.
  EXPECT_TRUE(IsWordDelimiter("ab", 3));
  EXPECT_FALSE(IsWordDelimiter("ab", 1));
}

}  // namespace
