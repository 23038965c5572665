// SPDX-License-Identifier: MIT
#include "host/serial/dial_command.h"

#include <cctype>
#include <stdexcept>

namespace host {

// Prepares the words of a dial or hangup command. SplitWords cuts the setting into arguments,
// NumberToDial reduces what the program dialled to a plain number, and WithNumber joins the two.
// The number goes in after the splitting, so it cannot add words or quotes of its own.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;  // '' is a word too, though it holds nothing
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (++i == text.size()) throw std::invalid_argument("a backslash ends the command");
      word += text[i];
    } else if (c == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) throw std::invalid_argument("a ' is not closed");
      word.append(text.substr(i + 1, close - i - 1));
      // Now on the closing quote, which the loop steps over; what follows joins the same word, so
      // a'b c'd is the single word "ab cd".
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == text.size()) throw std::invalid_argument("a \" is not closed");
        if (text[i] == '"') break;
        // Before any other character the backslash stays: "a\n" in double quotes gives a,
        // backslash, n.
        if (text[i] == '\\' && i + 1 < text.size() &&
            std::string_view("$`\"\\").find(text[i + 1]) != std::string_view::npos)
          ++i;
        word += text[i];
      }
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> WithNumber(std::vector<std::string> words, std::string_view number,
                                    bool append_when_absent) {
  static constexpr std::string_view kPlace = "{number}";
  bool placed = false;
  for (std::string& w : words) {
    // The search resumes behind the inserted number, so the replacement is not scanned again.
    for (std::size_t at = w.find(kPlace); at != std::string::npos;
         at = w.find(kPlace, at + number.size())) {
      w.replace(at, kPlace.size(), number);
      placed = true;
    }
  }
  if (!placed && append_when_absent) words.emplace_back(number);
  return words;
}

std::optional<std::string> NumberToDial(std::string_view dial_string) {
  std::string number;
  for (const char c : dial_string) {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#') {
      // "T 555-12,3" becomes "555123".
      number += c;
    } else if (std::string_view(" -()WwTtPp,;").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  if (number.empty()) return std::nullopt;
  return number;
}

}  // namespace host
