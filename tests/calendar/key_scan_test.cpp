// SPDX-License-Identifier: MIT
// The block scan for the dates near a line's start gives what reading the lines one by one gives,
// however the file is cut into blocks.
#include "calendar/key_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "calendar/dates.h"
#include "calendar/note_format.h"

namespace {

using calendar::KeyScan;

constexpr std::string_view kDate = "03-07-2024";

// The date within the first 11 characters of some line, taken line by line.
bool ByLines(std::string_view text) {
  std::size_t pos = 0;
  while (!calendar::AtTextEnd(text, pos))
    if (calendar::TakeLine(text, pos).substr(0, calendar::kHeaderKeyLength).find(kDate) !=
        std::string_view::npos)
      return true;
  return false;
}

// What the scan found of `date`: whether it is near a line start, and where the lines that
// start with the header mark and the date stand.
struct Scanned {
  bool found;
  std::optional<calendar::DateIndex::Span> headers;
};
Scanned ScanByBlocks(std::string_view text, std::size_t block, std::string_view date = kDate) {
  calendar::DateIndex found;
  KeyScan scan(found);
  for (std::size_t at = 0;;) {
    const std::span<char> space = scan.Space();
    const std::size_t n = std::min({block, space.size(), text.size() - at});
    std::memcpy(space.data(), text.data() + at, n);
    at += n;
    if (!scan.Take(n)) break;
  }
  const auto d = calendar::ParseDateText(date);
  if (!d) return {false, std::nullopt};
  return {found.NearLineStart(*d), found.HeaderLike(*d)};
}

bool ByBlocks(std::string_view text, std::size_t block, std::string_view date = kDate) {
  return ScanByBlocks(text, block, date).found;
}

TEST(KeyScan, AgreesWithTheLinesForEveryBlockSize) {
  const std::string date(kDate), other = "03-07-2023";
  const std::string filler = "Line of text, 13-07-2024 and 03-07-2024 further on\r\n";
  struct Case {
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"", false},
      {date, true},                          // the whole file, no line end
      {"\xFE" + date + "    3 \r\n", true},  // a header
      {" " + date + "\r\n", true},           // one character after the start
      {"  " + date + "\r\n", false},         // two after it
      {"\r" + date, true},                   // after an empty line
      {"\r\n\r\n " + date, true},
      {"\r\n" + date, true},    // the feed belongs to the line before
      {"x\n" + date, false},    // a lone feed ends no line
      {"\r\n\n" + date, true},  // a feed that starts a line: one before
      {"\r\n\n\n" + date, false},
      {"x\r" + date.substr(0, 9) + "\r" + date.substr(9), false},  // cut by a line's end
      {"\r\n" + date.substr(0, 9), false},                         // cut by the file's end
      {"\x1A" + date, false},                                      // after the DOS end of file
      {"\x1A\r\n" + date, false},
      {"a\x1A" + date + "\r\n" + date, true},  // a Ctrl-Z inside a line ends nothing
      {"x\r\n\x1A" + date, false},
      {date + "\r\n\x1A", true},  // found before the end
      {" \xFE" + date, false},
      {filler + filler + "\xFE" + other + "\r\n" + filler, false},
      {filler + filler + filler + " " + date + "\r\n", true},
      {filler + "\r\n\x1A\r\n" + date + "\r\n", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ByLines(c.text), c.found) << c.text;
    for (std::size_t block = 1; block <= c.text.size() + 1; ++block)
      EXPECT_EQ(ByBlocks(c.text, block), c.found) << c.text << " in blocks of " << block;
  }
}

// Blocks as large as a read gives, the date in the last line of many, and a lone byte last.
TEST(KeyScan, FindsTheDateAfterManyFullBlocks) {
  std::string text;
  while (text.size() < 3 * 1024 * 1024)
    text +=
        "\xFE"
        "03-08-2024    1 \r\nSome words 03-07-2024\r\n";
  EXPECT_FALSE(ByBlocks(text, text.size()));
  EXPECT_TRUE(ByBlocks(text + " " + std::string(kDate), text.size()));
  EXPECT_TRUE(ByBlocks(text + std::string(kDate), 1 << 20));
  EXPECT_FALSE(ByBlocks(text + "\x1A" + std::string(kDate), 1 << 20));
}

// Every date of the file at once, and only texts that are dates.
TEST(KeyScan, FindsEveryDateNearALineStart) {
  const std::string text =
      "\xFE"
      "01-31-1900    1 \r\n12-01-9999 text\r\n\xFE"
      "02-29-2024    0 \r\n13-01-2024\r\n00-10-2024\r\n05-32-2024\r\n"
      "05-1a-2024\r\n 06-15-2024";
  for (std::string_view date : {"01-31-1900", "12-01-9999", "02-29-2024", "06-15-2024"})
    EXPECT_TRUE(ByBlocks(text, 7, date)) << date;
  for (std::string_view date : {"01-13-2024", "13-01-2024", "06-15-2023", "01-31-1901"})
    EXPECT_FALSE(ByBlocks(text, 7, date)) << date;
}

// The first and the last line that starts with the header mark and the date, by their places
// in the file; the date anywhere else gives no place.
TEST(KeyScan, GivesThePlacesOfTheFirstAndLastHeaderLikeLines) {
  const std::string h = "\xFE" + std::string(kDate);
  using Places = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
  struct Case {
    std::string text;
    Places places;
  };
  const Case cases[] = {
      {h + "    1 \r\n", std::pair{0, 0}},
      {h + "    1 \r\nx\r\n" + h + "    0 \r\n", std::pair{0, 22}},
      {"x\r" + h +
           "\r\n\xFE"
           "03-08-2024\r\n" +
           h,
       std::pair{2, 28}},
      {"x\r\n\n" + h, std::nullopt},    // the mark second, after a feed that starts the line
      {h.substr(0, 10), std::nullopt},  // cut by the file's end
      {" " + h, std::nullopt},
      {std::string(kDate) + "\r\n", std::nullopt},
      {"\xFEx" + std::string(kDate), std::nullopt},
      {"x\r\n\x1A\r\n" + h, std::nullopt},
  };
  for (const Case& c : cases)
    for (std::size_t block = 1; block <= c.text.size() + 1; ++block) {
      const auto headers = ScanByBlocks(c.text, block).headers;
      const Places got = headers ? Places(std::pair{headers->first, headers->last}) : Places();
      EXPECT_EQ(got, c.places) << c.text << " in blocks of " << block;
    }

  std::string text;
  while (text.size() < 3 * 1024 * 1024)
    text +=
        "\xFE"
        "03-08-2024    1 \r\nSome words 03-07-2024\r\n";
  const std::uint64_t last = text.size();
  for (const std::size_t block : {std::size_t{1} << 20, text.size()}) {
    const auto headers = ScanByBlocks(text + h + "\r\n", block).headers;
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->first, last);
    EXPECT_EQ(headers->last, last);
  }
}

}  // namespace
