// SPDX-License-Identifier: MIT
// The note file on disk: headers, appending, marking, the rewrite and the leftovers of a
// rewrite that was cut off.
#include "calendar/note_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "kit/console/numbers.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace calendar;
using tavo_test::FileSizeLimit;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

// Builds a header as it stands in the file: the marker byte 0xFE, the date, four blanks, the
// count, one blank and CR LF. NoteHeader gives the same text without the CR LF, so a one-digit
// count makes 19 bytes here and 17 there.
std::string Header(std::string_view date, int count) {
  return "\xFE" + std::string(date) + "    " + std::to_string(count) + " \r\n";
}

// The machine's date is March 7, 2024, so TodayHasNote looks for 03-07-2024. Members are built in
// the order declared: k refers into t and has to stay below it.
struct NoteFile : ::testing::Test {
  NoteFile() { t.machine.SetSystemDate(pc::Date{2024, 3, 7}); }
  tavo_test::TempDir dir;
  tavo_test::TestMachine t;
  kit::Context& k = t.k;
};

TEST_F(NoteFile, HeaderFormAndReadingRules) {
  const std::string h = NoteHeader("12-25-2024", 3);
  // The literal is split after the marker because a hex escape takes in all the hex digits that
  // follow, and the date's digits would become part of it.
  EXPECT_EQ(h,
            "\xFE"
            "12-25-2024    3 ");
  EXPECT_EQ(h.size(), 17u);
  EXPECT_TRUE(IsNoteHeader(h));
  EXPECT_FALSE(IsNoteHeader(" \xFE"));
  EXPECT_FALSE(IsNoteHeader(""));
  EXPECT_EQ(HeaderDate(h), "12-25-2024");
  EXPECT_EQ(HeaderCount(h), 3);
  EXPECT_TRUE(HeaderMatches(h, "12-25-2024"));
  EXPECT_FALSE(HeaderMatches(h, "12-25-202"));
  EXPECT_FALSE(HeaderMatches("12-25-2024", "12-25-2024"));
}

// A header's count is the value of its last two characters, whatever they are.
TEST(NoteFormat, HeaderCountIsTheValueOfTheLastTwoCharacters) {
  const std::string chars = " 0123456789.-+xE";
  for (char a : chars)
    for (char b : chars) {
      const std::string tail{a, b};
      EXPECT_EQ(HeaderCount("\xFE"
                            "01-01-2024   " +
                            tail),
                kit::RoundHalfEven(kit::NumberValue(tail)))
          << tail;
    }
  EXPECT_EQ(HeaderCount("7"), 7);
  // A walk that starts inside the file counts on no count being over 99 (note_walk.h).
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      ASSERT_LE(HeaderCount(std::string{'\xFE', static_cast<char>(a), static_cast<char>(b)}),
                kMostTextLines)
          << a << " " << b;
  EXPECT_LE(HeaderCount("\xFE"), kMostTextLines);
}

TEST(NoteFormat, ParseFollowsTheReadingRules) {
  using Lines = std::vector<std::string>;
  const std::string bytes = "stray\r\n" + Header("01-01-2024", 2) +
                            "\xFE"
                            "09-09-2024 text\r\n" +
                            "two\r\n" + Header("01-02-2024", 0) + Header("01-03-2024", 5) +
                            "short\r\n";
  const std::vector<Note> notes = ParseNotes(bytes);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].header_line, 2);
  EXPECT_EQ(notes[0].date, "01-01-2024");
  EXPECT_EQ(notes[0].lines, (Lines{"\xFE"
                                   "09-09-2024 text",
                                   "two"}));  // taken by the count
  EXPECT_EQ(notes[1].header_line, 5);
  EXPECT_EQ(notes[1].lines, Lines{});
  EXPECT_EQ(notes[2].lines, Lines{"short"});  // the count runs past the end
  EXPECT_TRUE(ParseNotes("\x1A" + Header("01-01-2024", 0)).empty());
  EXPECT_TRUE(ParseNotes("").empty());

  const std::array<std::string, 5> lines{"", "a", "", "b", ""};
  // The header's count is 2, the lines written, not the 5 passed in; a count of 5 would make a
  // reader take the notes that follow as text.
  EXPECT_EQ(FormatNote("03-07-2024", lines), Header("03-07-2024", 2) + "a\r\nb\r\n");
  EXPECT_EQ(ParseNotes(FormatNote("03-07-2024", lines))[0].lines, (Lines{"a", "b"}));
}

// Read in pieces of every size, as an export reads a large file: the same notes as read whole,
// with the same line numbers, whatever falls on a piece's edge (a CR before its LF, a lone LF
// inside a line, a count that runs on, a Ctrl-Z that ends the text).
TEST(NoteScan, PiecesGiveTheNotesOfTheWholeText) {
  const std::string bytes = "stray\r\n" + Header("01-01-2024", 2) + "a\nb\r\ntwo\r\n" +
                            Header("01-02-2024", 0) + Header("01-03-2024", 1) + "x\r\r\n" +
                            Header("01-04-2024", 3) + "y\r\n\x1A" + Header("01-05-2024", 0);
  const auto key = [](const std::vector<Note>& notes) {
    std::string k;
    for (const Note& n : notes) {
      k += std::to_string(n.header_line) + " " + n.date;
      for (const std::string& l : n.lines) k += "|" + l;
      k += "\n";
    }
    return k;
  };
  const std::string whole = key(ParseNotes(bytes));
  ASSERT_EQ(whole, "2 01-01-2024|a\nb|two\n5 01-02-2024\n6 01-03-2024|x\n9 01-04-2024|y\n");
  for (std::size_t size = 1; size <= bytes.size(); ++size) {
    std::vector<Note> notes;
    const auto visit = [&](Note& n) { notes.push_back(n); };
    std::string pending;
    long line = 0;
    bool ended = false;
    for (std::size_t at = 0; at < bytes.size() && !ended; at += size) {
      pending += bytes.substr(at, size);
      const NoteScan scan = ScanNotes(pending, false, line, visit);
      pending.erase(0, scan.used);
      ended = scan.ended;
    }
    if (!ended) ScanNotes(pending, true, line, visit);
    EXPECT_EQ(key(notes), whole) << "pieces of " << size;
  }
}

TEST_F(NoteFile, AppendLeavesOutEmptyLinesAndCreatesTheFile) {
  const std::array<std::string, 5> lines{"a", "", "b", "", ""};
  AppendNote(k, "03-07-2024", lines);
  const std::array<std::string, 5> empty{};
  AppendNote(k, "03-08-2024", empty);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"),
            Header("03-07-2024", 2) + "a\r\nb\r\n" + Header("03-08-2024", 0));
}

TEST_F(NoteFile, AnAppendThatFailsPartWayLeavesTheFileAsItWas) {
  const std::string before = Header("01-01-2024", 0);
  WriteFile("TAVOCALE.DAT", before);
  const std::array<std::string, 5> lines{std::string(100, 'a'), "b", "", "", ""};
  {
    // The file holds 19 bytes and the limit is 27, so the write stops 8 bytes into the new header.
    // The inner block confines the limit to the append.
    const FileSizeLimit room(before.size() + 8);  // the note's write stops part way
    EXPECT_THROW(AppendNote(k, "03-07-2024", lines), kit::ServiceError);
  }
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), before);
}

// A note posted onto a file that DOS tools left ending in Ctrl-Z, or with a last line not
// ended, comes after a whole last line and before any Ctrl-Z, where readers find it.
struct EndCase {
  const char* name;
  std::string before;  // TAVOCALE.DAT
  std::string kept;    // what comes before the new note
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};
struct AppendAfter : NoteFile, ::testing::WithParamInterface<EndCase> {};

TEST_P(AppendAfter, TheFilesEnd) {
  WriteFile("TAVOCALE.DAT", GetParam().before);
  const std::array<std::string, 5> lines{"new", "", "", "", ""};
  AppendNote(k, "03-07-2024", lines);
  const std::string note = Header("03-07-2024", 1) + "new\r\n";
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), GetParam().kept + note);
  std::string whole = GetParam().before;
  CompleteForAppend(whole);  // the same for a file read whole, as the note import does
  EXPECT_EQ(whole, GetParam().kept);
}

const std::string kOld = Header("01-01-2024", 1) + "old";
INSTANTIATE_TEST_SUITE_P(
    Ends, AppendAfter,
    ::testing::Values(EndCase{"Whole", kOld + "\r\n", kOld + "\r\n"},
                      EndCase{"CtrlZ", kOld + "\r\n\x1A", kOld + "\r\n"},
                      // Padding past the first piece of the end that is read.
                      EndCase{"ManyCtrlZs", kOld + "\r\n" + std::string(5000, '\x1A'),
                              kOld + "\r\n"},
                      EndCase{"NoLineEnd", kOld, kOld + "\r\n"},
                      EndCase{"NoLineEndThenCtrlZ", kOld + "\x1A", kOld + "\r\n"},
                      EndCase{"CarriageReturnOnly", kOld + "\r", kOld + "\r\n"},
                      EndCase{"LineFeedOnly", kOld + "\n", kOld + "\n\r\n"},
                      EndCase{"NothingButCtrlZ", "\x1A", ""}, EndCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(NoteFile, MarksAreAppendedAsPlainNumbers) {
  // The numbers are the line of the note's header, counted from 1, and its count of text lines,
  // the pair RewriteNoteFile compares with the note file.
  MarkNoteForDeletion(k, 1, 2);
  MarkNoteForDeletion(k, 12, 0);
  EXPECT_EQ(ReadFile("CALE.TMP"), "1,2\r\n12,0\r\n");
}

struct RewriteCase {
  const char* name;
  std::string marks;
  std::string after;
};
void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.name;
}

// Notes at lines 1 (two text lines), 4 (one) and 6 (none).
const std::string kThreeNotes = Header("01-01-2024", 2) + "one\r\ntwo\r\n" +
                                Header("01-02-2024", 1) + "three\r\n" + Header("01-03-2024", 0);

class Rewrite : public NoteFile, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(Rewrite, DropsExactlyTheListedNotes) {
  WriteFile("TAVOCALE.DAT", kThreeNotes);
  WriteFile("CALE.TMP", GetParam().marks);
  RewriteNoteFile(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), GetParam().after);
  EXPECT_FALSE(std::filesystem::exists("CALE.TMP"));
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    NoteFile, Rewrite,
    ::testing::Values(
        RewriteCase{"FirstAndLast", "1,2\r\n6,0\r\n", Header("01-02-2024", 1) + "three\r\n"},
        RewriteCase{"Middle", "4,1\r\n",
                    Header("01-01-2024", 2) + "one\r\ntwo\r\n" + Header("01-03-2024", 0)},
        RewriteCase{"All", "1,2\r\n4,1\r\n6,0\r\n", ""},
        // A pair from another file points inside a note or at a header with another count.
        RewriteCase{"StalePairsDeleteNothing", "2,1\r\n4,3\r\n", kThreeNotes},
        RewriteCase{
            "AStalePairDoesNotHideALaterOne", "3,0\r\n6,0\r\n",
            Header("01-01-2024", 2) + "one\r\ntwo\r\n" + Header("01-02-2024", 1) + "three\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteFile, TheRewriteKeepsTheFilesRightsAndItsSymlink) {
  namespace fs = std::filesystem;
  constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  fs::create_directory("real");
  WriteFile("real/TAVOCALE.DAT", kThreeNotes);
  fs::permissions("real/TAVOCALE.DAT", kPrivate);
  fs::create_symlink("real/TAVOCALE.DAT", "TAVOCALE.DAT");
  WriteFile("CALE.TMP", "4,1\r\n");
  RewriteNoteFile(k);
  // Replacing the name TAVOCALE.DAT itself would put a plain file where the link was and leave the
  // old notes in real, so the new file has to take the place of the link's target.
  EXPECT_TRUE(fs::is_symlink("TAVOCALE.DAT"));
  EXPECT_EQ(ReadFile("real/TAVOCALE.DAT"),
            Header("01-01-2024", 2) + "one\r\ntwo\r\n" + Header("01-03-2024", 0));
  EXPECT_EQ(fs::status("real/TAVOCALE.DAT").permissions() & fs::perms::all, kPrivate);
  EXPECT_EQ(std::distance(fs::directory_iterator("real"), {}), 1);  // no work file left
}

TEST_F(NoteFile, ARewriteThatFailsPartWayKeepsTheNoteFile) {
  // Notes enough for several blocks, so the work file fails while the old file is still read.
  std::string notes;
  // The notes come to 608890 bytes, each a 19-byte header and a text line of 8 to 12 bytes. The
  // limit below is half of that, and dropping the first note saves just 27 bytes, so the work file
  // cannot be finished.
  for (int i = 0; i < 20000; ++i)
    notes += Header("01-01-2024", 1) + "note " + std::to_string(i) + "\r\n";
  WriteFile("TAVOCALE.DAT", notes);
  WriteFile("CALE.TMP", "1,1\r\n");
  {
    const FileSizeLimit room(notes.size() / 2);
    EXPECT_THROW(RewriteNoteFile(k), kit::ServiceError);
  }
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), notes);
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
  EXPECT_EQ(ReadFile("CALE.TMP"), "1,1\r\n");  // nothing was deleted, so the list stays
}

TEST_F(NoteFile, ACountPastTheEndDeletesToTheEnd) {
  WriteFile("TAVOCALE.DAT",
            Header("01-01-2024", 1) + "kept\r\n" + Header("01-02-2024", 5) + "short\r\n");
  WriteFile("CALE.TMP", "3,5\r\n");
  RewriteNoteFile(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), Header("01-01-2024", 1) + "kept\r\n");
}

TEST_F(NoteFile, AShortPairEndsTheListUnderAPolicyThatGoesOn) {
  k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
  WriteFile("TAVOCALE.DAT", kThreeNotes);
  WriteFile("CALE.TMP", "4");
  RewriteNoteFile(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), kThreeNotes);
  EXPECT_EQ(t.frontend.Beeps(), 1);
}

TEST_F(NoteFile, RewriteEndsEveryKeptLineWithCrLf) {
  WriteFile("TAVOCALE.DAT", Header("01-01-2024", 0) + Header("01-02-2024", 1) + "last");
  WriteFile("CALE.TMP", "1,0\r\n");
  RewriteNoteFile(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), Header("01-02-2024", 1) + "last\r\n");
}

TEST_F(NoteFile, AFailedRewriteKeepsTheNoteFile) {
  WriteFile("TAVOCALE.DAT", kThreeNotes);
  // No deletion list: the rewrite fails before anything is replaced.
  EXPECT_THROW(RewriteNoteFile(k), kit::ServiceError);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), kThreeNotes);
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
}

TEST_F(NoteFile, TodaysNoteIsLookedForInTheFirstElevenCharactersOfEveryLine) {
  EXPECT_FALSE(NoteDates().Today(k));  // no file
  const std::string texts[] = {kThreeNotes, kThreeNotes + "03-07-2024 is a text line\r\n",
                               kThreeNotes + "  03-07-2024\r\n",  // starts at character 3
                               Header("03-07-2024", 0),
                               "\x1A" + Header("03-07-2024", 0)};  // after the DOS end of file
  const bool found[] = {false, true, false, true, false};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    WriteFile("TAVOCALE.DAT", texts[i]);
    EXPECT_EQ(NoteDates().Today(k), found[i]) << texts[i];
  }
}

// The dates are kept while the file stays as it was, and found again once it changed: a note
// appended, the file replaced by another of the same size, the file gone.
TEST_F(NoteFile, NoteDatesFollowTheFile) {
  NoteDates dates;
  WriteFile("TAVOCALE.DAT", kThreeNotes);
  EXPECT_FALSE(dates.Today(k));
  EXPECT_TRUE(dates.NearLineStart(k, "01-02-2024"));
  const std::array<std::string, 1> line = {"Today"};
  AppendNote(k, "03-07-2024", line);
  EXPECT_TRUE(dates.Today(k));
  const std::string text = ReadFile("TAVOCALE.DAT");
  WriteFile("NEW.DAT", std::string(text.size(), 'x'));
  std::filesystem::rename("NEW.DAT", "TAVOCALE.DAT");
  EXPECT_FALSE(dates.Today(k));
  std::filesystem::remove("TAVOCALE.DAT");
  EXPECT_FALSE(dates.NearLineStart(k, "01-02-2024"));
}

// A walk to a header-like line of a date, from where WalkStartBefore says, takes the line for a
// header exactly when the walk from the file's start does. The file has ordinary notes, text
// lines that look like headers, and runs of one-line notes (each taking the next line as its
// text) that no walk from inside knows its way through: one at the file's start, where the walk
// goes back to the start, and one far into it, where it goes back further.
TEST_F(NoteFile, AWalkFromItsStartAgreesWithTheWalkFromTheFilesStart) {
  std::string text;
  const auto add = [&](const std::string& header, std::vector<std::string> lines) {
    text += header + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
  };
  const std::string lookalike = NoteHeader("03-07-2024", 1);
  const auto run = [&](int lines) {
    for (int i = 0; i < lines; ++i) add(NoteHeader(i % 2 ? "03-07-2024" : "03-09-2024", 1), {});
  };
  run(1000);
  for (int i = 0; i < 6000; ++i) add(NoteHeader("03-08-2024", 2), {"an ordinary", "note"});
  add(NoteHeader("03-08-2024", 2), {lookalike, "x"});
  add(lookalike, {"real"});
  run(1200);
  add(lookalike, {"after the run"});
  for (int i = 0; i < 600; ++i) add(NoteHeader("03-08-2024", 1), {lookalike});
  add(lookalike, {"last"});
  WriteFile("TAVOCALE.DAT", text);

  // The places of the date's header-like lines, and whether each is a header, from the start.
  std::vector<std::pair<std::uint64_t, bool>> truth;
  int left = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t place = pos;
    const std::string_view line = TakeLine(text, pos);
    const bool header = left == 0 && IsNoteHeader(line);
    if (line.starts_with(std::string_view(lookalike).substr(0, kHeaderKeyLength)))
      truth.emplace_back(place, header);
    left = header ? std::max(0, HeaderCount(line)) : std::max(0, left - 1);
  }
  ASSERT_EQ(truth.size(), 1704u);

  // Every seventh, and the last few, which follow the second run.
  for (std::size_t i = 0; i < truth.size(); i += i + 610 < truth.size() ? 7 : 1) {
    const auto [place, header] = truth[i];
    const WalkStart start = WalkStartBefore(k, place);
    ASSERT_LE(start.place, place);
    NoteReader notes(k, kNoteFileName, start.place);
    int ahead = start.text_lines;
    while (notes.Place() < place) {
      const std::string_view line = notes.NextLine();
      ahead = ahead == 0 && IsNoteHeader(line) ? std::max(0, HeaderCount(line))
                                               : std::max(0, ahead - 1);
    }
    ASSERT_EQ(notes.Place(), place);
    EXPECT_EQ(ahead == 0, header) << "at " << place;
  }
}

TEST_F(NoteFile, ReaderTakesLinesWholeAsTheFileHoldsThem) {
  // Only CR LF ends a line: the single LF stays inside the third line, commas do not split, and
  // the last line counts without a line end.
  WriteFile("NOTES.TXT", "a,b\r\n\r\nlone\nfeed\r\nlast");
  NoteReader r(k, "NOTES.TXT");
  std::vector<std::string> lines;
  while (!r.AtEnd()) lines.emplace_back(r.NextLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a,b", "", "lone\nfeed", "last"}));
  EXPECT_EQ(r.LinesRead(), 4);
}

// Lines cut by the reader's blocks of 64 KiB come whole: a carriage return last in a block, its
// line feed first in the next, a line longer than a block, a Ctrl-Z that starts a line.
TEST_F(NoteFile, ReaderLinesAgreeWithTheTextAcrossBlocks) {
  std::string text = std::string(65535, 'a') + "\r\nb\r";
  for (int i = 0; text.size() < 200000; ++i)
    text += std::string(static_cast<std::size_t>(i % 97), 'c') + (i % 5 ? "\r\n" : "\r");
  text += std::string(150000, 'z') +
          "\r\nlast\r\n\x1A"
          "after";
  for (std::size_t shift = 0; shift < 4; ++shift) {
    const std::string t = std::string(shift, 'x') + text;
    WriteFile("NOTES.TXT", t);
    NoteReader r(k, "NOTES.TXT");
    std::size_t pos = 0;
    while (!AtTextEnd(t, pos)) {
      ASSERT_FALSE(r.AtEnd());
      ASSERT_EQ(r.NextLine(), TakeLine(t, pos)) << "shift " << shift << " at " << pos;
    }
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST_F(NoteFile, LeftoversOfAnInterruptedRewrite) {
  WriteFile("TAVOCALE.DAT", "new");
  WriteFile("TAVOCALE.TMP", "old");
  TidyAfterInterruptedRewrite(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), "new");
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));

  std::filesystem::remove("TAVOCALE.DAT");
  // With the note file gone, TAVOCALE.TMP holds the notes and has to become the note file again;
  // deleting it as in the first half would lose them.
  WriteFile("TAVOCALE.TMP", "only copy");
  WriteFile(".TAVOCALE.DAT.a1B2c3", "half");  // a temporary that never replaced anything
  TidyAfterInterruptedRewrite(k);
  EXPECT_EQ(ReadFile("TAVOCALE.DAT"), "only copy");
  EXPECT_FALSE(std::filesystem::exists("TAVOCALE.TMP"));
  EXPECT_FALSE(std::filesystem::exists(".TAVOCALE.DAT.a1B2c3"));

  WriteFile("CALE.TMP", "1,0\r\n");
  DropStaleDeletionList(k);
  EXPECT_FALSE(std::filesystem::exists("CALE.TMP"));
}

}  // namespace
