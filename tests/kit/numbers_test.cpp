// SPDX-License-Identifier: MIT
#include "kit/console/numbers.h"

#include <gtest/gtest.h>

namespace {

// Fixes the exact results of turning numbers into text, text into numbers, and fractions into
// whole numbers or aligned columns. The tests are tables or lists of direct calls and need no
// machine, as these functions take only their arguments.
TEST(Numbers, NumberTextAsBasicPrintsIt) {
  // A blank or a minus takes the first place, and a zero before the point is dropped. Seven digits
  // print in full, but 12345678 needs eight and becomes 1.234568E+07. Both -0.0 and -1e-50 print
  // as plain zero without a sign.
  const std::pair<double, const char*> cases[] = {{0, " 0"},
                                                  {5, " 5"},
                                                  {-5, "-5"},
                                                  {1.5, " 1.5"},
                                                  {0.25, " .25"},
                                                  {-0.25, "-.25"},
                                                  {1200, " 1200"},
                                                  {1234567, " 1234567"},
                                                  {12345678, " 1.234568E+07"},
                                                  {0.1, " .1"},
                                                  {-0.0, " 0"},
                                                  {-1e-50, " 0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(kit::NumberText(value), text) << value;
}

TEST(Numbers, NumberValueTakesTheLeadingNumber) {
  // Blanks are skipped even between digits, so "1 2" is 12. D marks an exponent as E does, reading
  // stops at the first character that doesn't fit, and text without a number gives 0.
  const std::pair<const char*, double> cases[] = {
      {"1200", 1200}, {"  42abc", 42}, {"-3.5", -3.5}, {"1 2", 12}, {"abc", 0},
      {"", 0},        {"1E3", 1000},   {".5", 0.5},    {"+7", 7},   {"2D2", 200}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(kit::NumberValue(text), value) << text;
}

TEST(Numbers, RoundingTakesHalvesToEven) {
  EXPECT_EQ(kit::RoundHalfEven(0.5), 0);
  EXPECT_EQ(kit::RoundHalfEven(1.5), 2);
  EXPECT_EQ(kit::RoundHalfEven(2.5), 2);
  EXPECT_EQ(kit::RoundHalfEven(-2.5), -2);
  EXPECT_EQ(kit::RoundHalfEven(3.5), 4);
  EXPECT_EQ(kit::RoundHalfEven(-1.5), -2);
  EXPECT_EQ(kit::RoundHalfEven(-0.5), 0);
  EXPECT_EQ(kit::RoundHalfEven(-2.6), -3);
  EXPECT_EQ(kit::RoundHalfEven(2.4999999), 2);
  // Still below 2 to the 53rd, so the double holds it exactly; the result must not pass through a
  // 32-bit integer.
  EXPECT_EQ(kit::RoundHalfEven(9e15 + 1), 9000000000000001);
  EXPECT_EQ(kit::RoundHalfEven(110.0 / 73.0), 2);
}

TEST(Numbers, PicturesRoundAndAlign) {
  struct Case {
    double value;
    const char* picture;
    const char* text;
  };
  // 0.125 and 0.375 are exact in binary, so they are true halves and go to the even digit: 0.12
  // and 0.38. A trailing + moves the sign behind the number. A value too wide for its picture is
  // printed whole after a %.
  const Case cases[] = {
      {12.5, "#######.##", "     12.50"},
      {-12.5, "#######.##", "    -12.50"},
      {0.125, "#######.##", "      0.12"},
      {0.375, "#######.##", "      0.38"},
      {12.5, "#######.##+", "     12.50+"},
      {-12.5, "#######.##+", "     12.50-"},
      {2.5, "##", " 2"},
      {3.5, "##", " 4"},
      {123456, "###.##", "%123456.00"},
      {0, "#####.##", "    0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::FormatPicture(c.value, c.picture), c.text) << c.value;
}

}  // namespace
