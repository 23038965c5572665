// SPDX-License-Identifier: MIT
#pragma once
// The phone book's records as their files hold them: DIALER.DAT (73 bytes) and the older
// PHONE.DAT (72 bytes), fixed-width CP437 fields without terminators.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace phone {

// A fixed-length text field. Zero bytes until written: a record inserted and never edited.
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t kWidth = N;
  std::array<char, N> bytes{};

  std::string_view View() const { return {bytes.data(), N}; }
  // Cut when too long, blank-filled when short.
  void Assign(std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = i < text.size() ? text[i] : ' ';
  }
};

enum class Field { kName = 1, kAddress, kCity, kState, kZip, kPhone };
inline constexpr int kFieldCount = 6;

// Where a field lies in a DIALER.DAT record, for readers that look at the file's bytes in place.
struct FieldSpan {
  std::size_t offset, width;
};
constexpr FieldSpan SpanOf(Field f) {
  constexpr std::array<FieldSpan, kFieldCount> kSpans{
      {{0, 20}, {20, 20}, {40, 12}, {52, 2}, {54, 5}, {59, 14}}};
  return kSpans[static_cast<std::size_t>(f) - 1];
}
// The field at full width within the record's bytes.
inline std::string_view FieldIn(std::string_view record, Field f) {
  const FieldSpan s = SpanOf(f);
  return record.substr(s.offset, s.width);
}

struct PhoneEntry {
  static constexpr std::size_t kSize = 73;
  FixedText<20> name;     // offset 0
  FixedText<20> address;  // 20
  FixedText<12> city;     // 40
  FixedText<2> state;     // 52
  FixedText<5> zip;       // 54
  FixedText<14> phone;    // 59

  std::span<char> FieldBytes(Field f);
  std::string_view FieldText(Field f) const;
  std::string Serialize() const;
  // Short input is taken as zero bytes, as a read past the end of the file gives them.
  static PhoneEntry Parse(std::string_view bytes);
};

struct OldPhoneEntry {
  static constexpr std::size_t kSize = 72;
  FixedText<20> name;
  FixedText<20> address;
  FixedText<12> city;
  FixedText<2> state;
  FixedText<5> zip;
  FixedText<13> phone;  // 59

  static OldPhoneEntry Parse(std::string_view bytes);
};

// The new entry an old one becomes: the phone field gains one leading blank.
PhoneEntry Converted(const OldPhoneEntry& old);
// The first `count` records of an old phone book's bytes, each converted, one after another; a
// record the bytes end in or before reads as zero bytes past their end.
std::string ConvertedRecords(std::string_view old_bytes, std::size_t count);

// The entry written into an empty directory.
PhoneEntry SeedEntry();

// Without leading and trailing blanks and zero bytes.
std::string TrimBlanks(std::string_view text);

}  // namespace phone
