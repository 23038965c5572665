// SPDX-License-Identifier: MIT
#include "phone/records.h"

#include <algorithm>

namespace phone {
namespace {

// Reads or writes the fields of a record in file order.
template <typename Entry, typename Visit>
void ForEachField(Entry& e, Visit visit) {
  // This order is the file layout. Parsing and serializing both go through here, so a field moved
  // in this list moves in every record read or written. Old and new entries share it because they
  // differ only in the width of the phone field.
  visit(e.name.bytes);
  visit(e.address.bytes);
  visit(e.city.bytes);
  visit(e.state.bytes);
  visit(e.zip.bytes);
  visit(e.phone.bytes);
}

template <typename Entry>
Entry ParseFields(std::string_view bytes) {
  Entry e;
  std::size_t at = 0;
  ForEachField(e, [&](auto& field) {
    // The test also keeps bytes.size() - at from wrapping below zero. With 50 bytes of input, name
    // and address take 40, city gets the last 10 of its 12, and state, zip and phone stay zero.
    if (at < bytes.size())  // what the bytes do not cover stays zero
      std::copy_n(bytes.data() + at, std::min(field.size(), bytes.size() - at), field.begin());
    at += field.size();
  });
  return e;
}

}  // namespace

// The span points into this entry, so writing through it changes the record. Any value the switch
// does not return for ends up at the phone field.
std::span<char> PhoneEntry::FieldBytes(Field f) {
  switch (f) {
    case Field::kName:
      return name.bytes;
    case Field::kAddress:
      return address.bytes;
    case Field::kCity:
      return city.bytes;
    case Field::kState:
      return state.bytes;
    case Field::kZip:
      return zip.bytes;
    case Field::kPhone:
      break;
  }
  return phone.bytes;
}

// The view has the full field width, padding included, and is valid only as long as the entry.
std::string_view PhoneEntry::FieldText(Field f) const {
  switch (f) {
    case Field::kName:
      return name.View();
    case Field::kAddress:
      return address.View();
    case Field::kCity:
      return city.View();
    case Field::kState:
      return state.View();
    case Field::kZip:
      return zip.View();
    case Field::kPhone:
      break;
  }
  return phone.View();
}

std::string PhoneEntry::Serialize() const {
  std::string out;
  out.reserve(kSize);
  ForEachField(*this, [&](const auto& field) { out.append(field.data(), field.size()); });
  return out;
}

PhoneEntry PhoneEntry::Parse(std::string_view bytes) {
  return ParseFields<PhoneEntry>(bytes);
}

OldPhoneEntry OldPhoneEntry::Parse(std::string_view bytes) {
  return ParseFields<OldPhoneEntry>(bytes);
}

PhoneEntry Converted(const OldPhoneEntry& old) {
  PhoneEntry e;
  e.name = old.name;
  e.address = old.address;
  e.city = old.city;
  e.state = old.state;
  e.zip = old.zip;
  e.phone.bytes[0] = ' ';
  // The 13 old characters land in positions 1 to 13, which exactly fills the 14-byte field behind
  // the blank.
  std::copy(old.phone.bytes.begin(), old.phone.bytes.end(), e.phone.bytes.begin() + 1);
  return e;
}

std::string ConvertedRecords(std::string_view old_bytes, std::size_t count) {
  std::string converted;
  converted.reserve(count * PhoneEntry::kSize);
  for (std::size_t i = 0; i < count; ++i) {
    // The clamp matters because substr throws when its start lies past the end. With 100 old bytes
    // and a count of 3 the starts are 0, 72 and 100: the second record gets 28 bytes and the third
    // none.
    const std::size_t at = std::min(i * OldPhoneEntry::kSize, old_bytes.size());
    converted +=
        Converted(OldPhoneEntry::Parse(old_bytes.substr(at, OldPhoneEntry::kSize))).Serialize();
  }
  return converted;
}

PhoneEntry SeedEntry() {
  PhoneEntry e;
  e.name.Assign("Qelvor Systems");
  e.address.Assign("PO Box 907");
  e.city.Assign("Marrowdale");
  e.state.Assign("ZZ");
  e.zip.Assign("99999");
  e.phone.Assign("1(555)555-0199");
  return e;
}

std::string TrimBlanks(std::string_view text) {
  // Zero bytes count as blanks because a field never written holds them. Blanks inside the text
  // stay, and a field of nothing but blanks becomes an empty string.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace phone
