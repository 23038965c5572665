// SPDX-License-Identifier: MIT
#pragma once
// vCard 2.1, 3.0 and 4.0 as phones and address books write them, read a card at a time into
// properties; and the escaping of the cards the phone book exports.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavotool/input_lines.h"

namespace tavotool {

struct VCardProperty {
  std::size_t line;                                         // where it starts, from 1
  std::string name;                                         // upper case, without its group
  std::vector<std::pair<std::string, std::string>> params;  // names upper case; 2.1's bare
                                                            // "HOME" as TYPE=HOME
  std::string value;                                        // as written, folding undone

  // The value decoded (quoted-printable, CHARSET) to UTF-8 and split into its components at
  // the unescaped semicolons, each unescaped. Text that is not UTF-8 and names no CHARSET is
  // read as Windows-1252, as old phones wrote it, and `guessed` is set. Throws InputError on a
  // value not in its CHARSET.
  std::vector<std::string> Components(const std::string& file, bool* guessed = nullptr) const;
  std::string Param(std::string_view name) const;  // empty when absent
};

struct VCard {
  std::size_t line;  // of its BEGIN
  std::vector<VCardProperty> properties;
  const VCardProperty* Find(std::string_view name) const;  // the first of that name
};

class VCardReader {
 public:
  explicit VCardReader(InputLines& lines) : lines_(lines) {}
  // The next card; false at the end. A card without END, an END or text outside a card, or a
  // line that is no property throws InputError naming the file and the line, once the reader is
  // past it: the next call gives the card after it. A file without a card is refused.
  bool Next(VCard& card);

 private:
  struct Physical {
    std::size_t number = 0;
    std::string text;
  };
  struct Logical {
    std::size_t number;
    std::string_view text;
  };
  bool NextLine(Physical& line);
  void Unfold(std::size_t count);  // the first `count` of card_lines_ into logical_

  // A logical line: where it starts, and its text if it was joined from more than one line.
  static constexpr std::size_t kNotJoined = ~std::size_t{0};
  struct Group {
    std::size_t number, first;  // of card_lines_
    std::size_t joined;         // in joined_, or kNotJoined
  };

  // What one card needs, kept from card to card with the room its strings grew.
  InputLines& lines_;
  Physical line_;                     // outside a card
  std::vector<Physical> card_lines_;  // inside it (more than this card's may be there)
  std::vector<std::string> joined_;
  std::vector<Group> groups_;
  std::vector<Logical> logical_;
  std::optional<Physical> pending_;  // a BEGIN read while finding the end of a broken card
  bool any_ = false;
};

// A text value with commas, semicolons, backslashes and line breaks escaped (3.0 and 4.0).
std::string EscapeVCardText(std::string_view text);

}  // namespace tavotool
