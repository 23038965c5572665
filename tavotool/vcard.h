// SPDX-License-Identifier: MIT
#pragma once
// vCard 2.1, 3.0 and 4.0 as phones and address books write them, read into properties; and the
// cards the phone book exports.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavotool {

struct VCardProperty {
  std::size_t line;                                         // where it starts, from 1
  std::string name;                                         // upper case, without its group
  std::vector<std::pair<std::string, std::string>> params;  // names upper case; 2.1's bare
                                                            // "HOME" as TYPE=HOME
  std::string value;                                        // as written, folding undone

  // The value decoded (quoted-printable, CHARSET) to UTF-8 and split into its components at
  // the unescaped semicolons, each unescaped. Throws InputError on an unknown CHARSET.
  std::vector<std::string> Components(const std::string& file) const;
  std::string Param(std::string_view name) const;  // empty when absent
};

struct VCard {
  std::size_t line;  // of its BEGIN
  std::vector<VCardProperty> properties;
  const VCardProperty* Find(std::string_view name) const;  // the first of that name
};

// Every card of the text. Throws InputError naming `file` and the line for a card without END,
// an END or text outside a card, or a line that is no property.
std::vector<VCard> ReadVCards(std::string_view text, const std::string& file);

// A text value with commas, semicolons, backslashes and line breaks escaped (3.0 and 4.0).
std::string EscapeVCardText(std::string_view text);

}  // namespace tavotool
