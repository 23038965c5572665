// SPDX-License-Identifier: MIT
// A walk that starts on any line knowing nothing: once it knows, it knows what the walk from the
// file's start knows there.
#include "calendar/note_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calendar/note_format.h"

namespace {

using calendar::WalkStates;

// The text lines ahead before each line, walking from the first.
std::vector<int> FromTheStart(const std::vector<std::string>& lines) {
  std::vector<int> ahead;
  int left = 0;
  for (const std::string& line : lines) {
    ahead.push_back(left);
    if (left > 0)
      --left;
    else if (calendar::IsNoteHeader(line))
      left = std::max(0, calendar::HeaderCount(line));
  }
  return ahead;
}

// Headers of every count form, text lines that look like headers, and plain lines.
std::vector<std::string> RandomLines(std::mt19937& random, int count) {
  const std::vector<std::string> kinds = {calendar::NoteHeader("03-07-2024", 0),
                                          calendar::NoteHeader("03-07-2024", 1),
                                          calendar::NoteHeader("03-07-2024", 2),
                                          calendar::NoteHeader("03-08-2024", 3),
                                          calendar::NoteHeader("03-08-2024", 12),
                                          "\xFE"
                                          "03-07-2024   -1",
                                          "\xFE",
                                          "\xFE"
                                          "text ending in 4 ",
                                          "plain text",
                                          "",
                                          "still plain"};
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back(kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random)]);
  return lines;
}

TEST(WalkStates, OnceKnownTheyAgreeWithTheWalkFromTheStart) {
  std::mt19937 random(7);
  for (int file = 0; file < 200; ++file) {
    const std::vector<std::string> lines = RandomLines(random, 60);
    const std::vector<int> truth = FromTheStart(lines);
    WalkStates known = WalkStates::TextLinesAhead(0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(known.Known(), truth[i]) << "file " << file << " line " << i;
      known.Pass(lines[i]);
    }
    for (std::size_t start = 0; start < lines.size(); ++start) {
      WalkStates any = WalkStates::Any();
      for (std::size_t i = start; i < lines.size(); any.Pass(lines[i++]))
        if (const auto ahead = any.Known()) {
          EXPECT_EQ(*ahead, truth[i]) << "file " << file << " from " << start << " at " << i;
          break;
        }
    }
  }
}

// Notes of up to five lines, as the program writes them: a walk from anywhere knows where it is
// once a note of the longest count could have ended, and the next note has been passed.
TEST(WalkStates, OrdinaryNotesAreKnownOnceTheLongestNoteCouldHaveEnded) {
  std::vector<std::string> lines;
  for (int note = 0; note < 100; ++note) {
    lines.push_back(calendar::NoteHeader("03-07-2024", note % 6));
    for (int i = 0; i < note % 6; ++i) lines.push_back("text " + std::to_string(i));
  }
  const std::size_t enough = calendar::kMostTextLines + 1 + calendar::kNoteLines + 1;
  for (std::size_t start = 0; start + enough < lines.size(); ++start) {
    WalkStates any = WalkStates::Any();
    for (std::size_t i = start; i < start + enough; ++i) any.Pass(lines[i]);
    EXPECT_TRUE(any.Known()) << "from " << start;
  }
  WalkStates any = WalkStates::Any();
  for (int i = 1; i < calendar::kMostTextLines; ++i) any.Pass(lines[static_cast<std::size_t>(i)]);
  EXPECT_FALSE(any.Known());  // a note of 99 lines may still have a line to go
}

// Header-like lines that each take the next as their text: whether a line is a header depends
// on every line before it, and no walk from inside the run can know.
TEST(WalkStates, ARunOfOneLineNotesIsNeverKnownFromInside) {
  WalkStates any = WalkStates::Any();
  for (int i = 0; i < 500; ++i) any.Pass(calendar::NoteHeader("03-07-2024", 1));
  EXPECT_FALSE(any.Known());
}

}  // namespace
