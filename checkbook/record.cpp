// SPDX-License-Identifier: MIT
// The 60-byte register record: field layout and the explicit little-endian singles.
#include "checkbook/record.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace checkbook {
// Converts register records between their 60 stored bytes and the Record struct. Serialize and
// Parse mirror each other field by field, with the singles going through StoreSingle and
// LoadSingle, so a layout change must be made in both. SeedRecord builds its texts with SetText.
float LoadSingle(const char* bytes) {
  std::uint32_t bits = 0;
  // The cast to unsigned keeps a byte such as 0x80 from sign-extending over the bits already
  // gathered.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return std::bit_cast<float>(bits);
}

void StoreSingle(char* bytes, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void SetText(std::span<char> field, std::string_view text) {
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = i < text.size() ? text[i] : ' ';
}

std::string Record::Serialize() const {
  std::string out;
  out.reserve(kRecordSize);
  out.append(type.data(), type.size());
  out.append(date.data(), date.size());
  out.append(memo.data(), memo.size());
  out.append(category.data(), category.size());
  out += cleared;
  // The texts and the mark fill bytes 0 to 51; the string must reach 60 before the singles are
  // stored in place.
  out.resize(kRecordSize);
  StoreSingle(out.data() + 52, amount);
  StoreSingle(out.data() + 56, balance);
  return out;
}

Record Record::Parse(std::string_view bytes) {
  std::string full(bytes.substr(0, std::min(bytes.size(), kRecordSize)));
  full.resize(kRecordSize, '\0');
  Record r;
  std::size_t at = 0;
  const auto take = [&](std::span<char> field) {
    std::copy_n(full.begin() + static_cast<std::ptrdiff_t>(at), field.size(), field.begin());
    at += field.size();
  };
  // The order matters, as `at` advances by each field's size.
  take(r.type);
  take(r.date);
  take(r.memo);
  take(r.category);
  r.cleared = full[51];
  r.amount = LoadSingle(full.data() + 52);
  r.balance = LoadSingle(full.data() + 56);
  return r;
}

// Compares all eight characters, so the blank after "Deposit" counts.
bool Record::IsIncome() const {
  const std::string_view t = TextOf(type);
  return t == "Deposit " || t == "Interest";
}

Record SeedRecord(std::string_view today) {
  Record r;
  SetText(r.type, "Deposit ");
  // "06-15-2024" becomes "06-15-" plus "24".
  SetText(r.date, std::string(today.substr(0, 6)) + std::string(today.substr(today.size() - 2)));
  SetText(r.memo, "Initial File Balance");
  SetText(r.category, " Other");
  r.cleared = kClearedMark;
  return r;
}

}  // namespace checkbook
