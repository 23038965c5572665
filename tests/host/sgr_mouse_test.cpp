// SPDX-License-Identifier: MIT
#include "host/terminal/sgr_mouse.h"

#include <gtest/gtest.h>

namespace host {
namespace {

SgrReport Parse(std::string_view body) {
  const auto r = ParseSgrReport(body);
  EXPECT_TRUE(r.has_value()) << body;
  return r.value_or(SgrReport{});
}

TEST(ParseSgrReport, PressAndRelease) {
  const SgrReport press = Parse("0;12;5M");
  EXPECT_EQ(press.code, 0);
  EXPECT_EQ(press.column, 12);
  EXPECT_EQ(press.row, 5);
  EXPECT_FALSE(press.release);
  EXPECT_TRUE(Parse("2;80;25m").release);
  EXPECT_EQ(Parse("32;200;100M").column, 200);  // beyond 223: why the SGR form is used
}

TEST(ParseSgrReport, RefusesMalformedReports) {
  for (std::string_view bad : {"", "0;12M", "0;12;5", "0;12;5X", "a;1;1M", "0;0;1M", "0;1;0M",
                               "0;1;1Mx", "-1;1;1M", "0;;1M", "0;1;99999M"})
    EXPECT_FALSE(ParseSgrReport(bad).has_value()) << bad;
}

TEST(MouseButtons, PressDragReleaseInCellsFromZero) {
  MouseButtons b;
  EXPECT_EQ(b.Apply(Parse("0;30;10M")), (MouseCell{10, 30, 1}));
  EXPECT_EQ(b.Apply(Parse("32;31;10M")), (MouseCell{10, 31, 1}));  // drag with the left
  EXPECT_EQ(b.Apply(Parse("0;31;10m")), (MouseCell{10, 31, 0}));
}

TEST(MouseButtons, DriverBitsForRightAndMiddle) {
  MouseButtons b;
  EXPECT_EQ(b.Apply(Parse("2;1;1M"))->buttons, 2);  // right
  EXPECT_EQ(b.Apply(Parse("1;1;1M"))->buttons, 6);  // middle as well
  EXPECT_EQ(b.Apply(Parse("2;1;1m"))->buttons, 4);
  EXPECT_EQ(b.Apply(Parse("1;1;1m"))->buttons, 0);
}

TEST(MouseButtons, ResynchronisesFromMotion) {
  MouseButtons b;
  // The press of the right button got lost; the drag names it.
  EXPECT_EQ(b.Apply(Parse("34;5;5M"))->buttons, 2);
  // The release got lost; a motion without a button says none is down.
  EXPECT_EQ(b.Apply(Parse("35;6;5M"))->buttons, 0);
  // Modifiers do not change which button it is.
  EXPECT_EQ(b.Apply(Parse("16;6;5M"))->buttons, 1);  // Ctrl with the left
}

TEST(MouseButtons, IgnoresTheWheel) {
  MouseButtons b;
  EXPECT_FALSE(b.Apply(Parse("64;5;5M")).has_value());
  EXPECT_FALSE(b.Apply(Parse("65;5;5M")).has_value());
  EXPECT_EQ(b.Held(), 0);
}

}  // namespace
}  // namespace host
