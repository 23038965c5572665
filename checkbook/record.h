// SPDX-License-Identifier: MIT
#pragma once
// One register record as the register file holds it: 60 bytes, CP437 text fields blank-padded
// (or zero bytes where nothing was ever written) and two IEEE 754 singles, little-endian.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace checkbook {

inline constexpr std::size_t kRecordSize = 60;
inline constexpr char kClearedMark = '\xFB';  // the check-mark glyph of code page 437

struct Record {
  std::array<char, 8> type{};      // offset 0: "Deposit ", "Withdraw", "C #123", ...
  std::array<char, 8> date{};      // 8: MM-DD-YY
  std::array<char, 26> memo{};     // 16
  std::array<char, 9> category{};  // 42: a category code
  char cleared = '\0';             // 51: kClearedMark, a blank, or 0 when never set
  float amount = 0;                // 52
  float balance = 0;               // 56

  std::string Serialize() const;
  // Short input is taken as zero bytes, as a read past the end of the file gives them.
  static Record Parse(std::string_view bytes);

  bool IsCleared() const { return cleared == kClearedMark; }
  // Deposits and interest add to the balance; every other type (also an empty one) takes away.
  bool IsIncome() const;
};

// An IEEE 754 single as four little-endian bytes, whatever the machine's own order.
float LoadSingle(const char* bytes);
void StoreSingle(char* bytes, float value);

// Cut when too long, blank-filled when short.
void SetText(std::span<char> field, std::string_view text);
inline std::string_view TextOf(std::span<const char> field) {
  return {field.data(), field.size()};
}

// The record a new, empty register starts with; `today` is "MM-DD-YYYY".
Record SeedRecord(std::string_view today);

}  // namespace checkbook
