// SPDX-License-Identifier: MIT
#include "kit/console/commands.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>

#include "host/headless/headless.h"
#include "tests/support/machine.h"

namespace {

using host::ScreenAttr;
using host::ScreenRow;
using tavo_test::TestMachine;

// Checks a row of clickable console commands: finding the command under a cell, splitting a label
// around its key, and drawing the row in two colours. The hit and drawing tests share kRow, whose
// action is either a key code or a Scroll value, so the lookup is also tried with a variant. Rows
// and columns count from 1 here.
enum class Scroll { kUp };
using Action = std::variant<pc::KeyCode, Scroll>;
constexpr std::array<kit::Command<Action>, 3> kRow{{{3, 2, "(ESC)", pc::key::kEsc},
                                                    {3, 9, "(I)nsert", pc::key::Letter('I')},
                                                    {3, 60, "Up", Scroll::kUp}}};

TEST(Commands, HitTestCoversEachLabelAndNothingBeside) {
  struct Case {
    int row, column;
    std::optional<Action> action;
  };
  // A label covers its first cell through its last: "(ESC)" starts at column 2 and is five long,
  // so 2 to 6 hit while 1 and 7 miss. "(I)nsert" covers 9 to 16 in the same way.
  const Case cases[] = {{3, 1, std::nullopt},         {3, 2, pc::key::kEsc},
                        {3, 6, pc::key::kEsc},        {3, 7, std::nullopt},
                        {3, 9, pc::key::Letter('I')}, {3, 16, pc::key::Letter('I')},
                        {3, 17, std::nullopt},        {3, 61, Scroll::kUp},
                        {3, 62, std::nullopt},        {4, 2, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(kit::CommandAt(kRow, c.row, c.column), c.action) << c.row << "," << c.column;
}

TEST(Commands, ClickCellsMayDifferFromTheLabel) {
  // The last two numbers replace the clickable columns. "[F1]" is drawn from 36 but answers only
  // from 37 to 39. A first column of 0 falls back to the label's own start, so "(ESC)" answers
  // from 2 to 7, one cell past its text.
  constexpr std::array<kit::Command<>, 2> row{
      {{22, 36, "[F1]", pc::key::F(1), 37, 39}, {3, 2, "(ESC)", pc::key::kEsc, 0, 7}}};
  const std::pair<int, int> hits[] = {{22, 37}, {22, 39}, {3, 2}, {3, 7}};
  const std::pair<int, int> misses[] = {{22, 36}, {22, 40}, {3, 1}, {3, 8}};
  for (auto [r, c] : hits) EXPECT_TRUE(kit::CommandAt(row, r, c)) << r << "," << c;
  for (auto [r, c] : misses) EXPECT_FALSE(kit::CommandAt(row, r, c)) << r << "," << c;
}

TEST(Commands, LabelsSplitAtTheirBrackets) {
  struct Case {
    std::string_view label, before, key, after;
  };
  // The brackets stay with the outer parts, so the three pieces joined give the label again.
  // Without brackets the whole label is the key.
  const Case cases[] = {{"(D)elete", "(", "D", ")elete"},
                        {"[F1]", "[", "F1", "]"},
                        {"PgUp", "", "PgUp", ""},
                        {"<PgUp>", "<", "PgUp", ">"},
                        {"(ESC)", "(", "ESC", ")"}};
  for (const Case& c : cases) {
    const kit::LabelParts p = kit::SplitLabel(c.label);
    EXPECT_EQ(p.before, c.before) << c.label;
    EXPECT_EQ(p.key, c.key) << c.label;
    EXPECT_EQ(p.after, c.after) << c.label;
  }
}

TEST(Commands, DrawingPutsTheKeyPartInItsColour) {
  TestMachine t;
  kit::DrawCommands(t.k, kRow, {7, 0, 11, 0});
  const std::string row = ScreenRow(t.machine, 3);
  // The string counts from 0, so index 1 is column 2.
  EXPECT_EQ(row.substr(1, 16), "(ESC)  (I)nsert ");
  EXPECT_EQ(row.substr(59, 2), "Up");
  EXPECT_EQ(ScreenAttr(t.machine, 3, 2), 0x07);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 3), 0x0B);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 6), 0x07);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 10), 0x0B);
  EXPECT_EQ(ScreenAttr(t.machine, 3, 11), 0x07);
  // "Up" has no brackets, so all of it takes the key colour, 11 on 0, which reads back as 0x0B.
  EXPECT_EQ(ScreenAttr(t.machine, 3, 60), 0x0B);
}

}  // namespace
