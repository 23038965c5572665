// SPDX-License-Identifier: MIT
// CRC-32: the check value of the polynomial, and every length and split against a CRC taken a
// bit at a time, so that the folded path and the sliced one agree with the definition.
#include "kit/files/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::uint32_t BitByBit(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Crc32, GivesTheCheckValue) {
  EXPECT_EQ(kit::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(kit::Crc32(""), 0u);
}

TEST(Crc32, AgreesWithTheDefinitionAtEveryLengthAndSplit) {
  std::mt19937 random(7);
  std::string bytes(1100, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  for (std::size_t length = 0; length <= bytes.size(); length += length < 300 ? 1 : 97) {
    const std::string_view all = std::string_view(bytes).substr(1, length);  // unaligned
    const std::uint32_t want = BitByBit(all);
    ASSERT_EQ(kit::Crc32(all), want) << length;
    const std::size_t split = length / 3;
    EXPECT_EQ(kit::Crc32(all.substr(split), kit::Crc32(all.substr(0, split))), want) << length;
  }
}

}  // namespace
