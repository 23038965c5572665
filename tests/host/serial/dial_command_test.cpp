// SPDX-License-Identifier: MIT
// Splitting the user's dial command and cleaning the number it is given.
#include "host/serial/dial_command.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Words words;
};

// Quoted and plain parts that touch form one word, so a'b'"c"d gives abcd. An empty pair of quotes
// still makes a word, while empty text makes none.
TEST(SplitWords, AsAShellSplitsPlainWords) {
  const SplitCase cases[] = {
      {"linphonecsh dial {number}", {"linphonecsh", "dial", "{number}"}},
      {"  a \t b  ", {"a", "b"}},
      {"'two words' \"and two\"", {"two words", "and two"}},
      {"one\\ word", {"one word"}},
      {"a'b'\"c\"d", {"abcd"}},
      {"'' x", {"", "x"}},
      {"'$HOME' $(id) `id` ;|&*", {"$HOME", "$(id)", "`id`", ";|&*"}},  // nothing is expanded
      {"\"a \\\" \\\\ \\$ \\x\"", {"a \" \\ $ \\x"}},  // inside "": only $ ` " \ escape
      {"'a\\'", {"a\\"}},                              // inside '': a backslash is a backslash
      {"", {}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(host::SplitWords(c.text), c.words) << c.text;
}

TEST(SplitWords, UnclosedQuotesAndATrailingBackslashAreRefused) {
  // In the last text the backslash escapes the second quote, so the first one is never closed.
  for (const char* text : {"dial 'x", "dial \"x", "dial x\\", "\"a\\\""})
    EXPECT_THROW(host::SplitWords(text), std::invalid_argument) << text;
}

// The last argument decides what happens when no word holds {number}: true appends the number as a
// word of its own, false leaves the words as they are. Where the place occurs more than once, each
// one is replaced.
TEST(WithNumber, ReplacesThePlaceInsideOneWordOrAppends) {
  EXPECT_EQ(host::WithNumber({"xdg-open", "tel:{number}"}, "5550199", true),
            (Words{"xdg-open", "tel:5550199"}));
  EXPECT_EQ(host::WithNumber({"call", "{number}", "--to={number}"}, "1", true),
            (Words{"call", "1", "--to=1"}));
  EXPECT_EQ(host::WithNumber({"softphone", "dial"}, "5550199", true),
            (Words{"softphone", "dial", "5550199"}));
  EXPECT_EQ(host::WithNumber({"softphone", "hangup"}, "5550199", false),
            (Words{"softphone", "hangup"}));
  // A number that itself looked like the place is not replaced again.
  EXPECT_EQ(host::WithNumber({"{number}"}, "{number}", true), (Words{"{number}"}));
}

// Spaces, hyphens and brackets are dropped, while digits, +, * and # stay. T9W,5550199; loses T,
// W, the comma and the semicolon and leaves 95550199. Other characters refuse the whole text
// instead of being skipped, even a newline at the end. Text with nothing left to dial, such as
// separators alone, gives nullopt and not an empty number.
TEST(NumberToDial, KeepsWhatAPhoneNumberHoldsAndRefusesTheRest) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"555-0199", "5550199"},
      {"1(555)555-0199", "15555550199"},
      {" +49 30 1234 ", "+49301234"},
      {"*67#", "*67#"},
      {"T9W,5550199;", "95550199"},  // modifiers the modem acts on
      {"p9w5550199", "95550199"},
      {"555;touch x", std::nullopt},
      {"5$(id)", std::nullopt},
      {"555.0199", std::nullopt},
      {"L", std::nullopt},  // redial: not a number
      {"", std::nullopt},
      {" - ()", std::nullopt},
      {"555\n", std::nullopt},
  };
  for (const auto& [dial, number] : cases) EXPECT_EQ(host::NumberToDial(dial), number) << dial;
}

}  // namespace
