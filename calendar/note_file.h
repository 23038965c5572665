// SPDX-License-Identifier: MIT
#pragma once
// The note file TAVOCALE.DAT on disk: reading it, appending a note, the deletion list CALE.TMP
// and the rewrite that removes the listed notes. Files only, no screen, so any program that
// reads or writes notes can link it; the format itself is in note_format.h.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calendar/date_index.h"
#include "calendar/note_format.h"
#include "kit/files/file_table.h"

namespace kit {
class Context;
}

namespace calendar {

inline constexpr std::string_view kNoteFileName = "TAVOCALE.DAT";
inline constexpr std::string_view kMarkFileName = "CALE.TMP";
inline constexpr std::string_view kRewriteName = "TAVOCALE.TMP";

// A text file of the kit's file table read line by line from the start, each line whole as
// ReadWholeLine gives it: ended by a carriage return (and the line feed after it); the file ends
// at its last byte or at a Ctrl-Z that starts a line. The reader takes the file's blocks as they
// are and finds the lines in them itself, so passing over the lines of a big note file costs
// little.
class NoteReader {
 public:
  // From the file's byte `place` on (from 0), which is then taken for a line's start.
  NoteReader(kit::Context& k, std::string_view dos_name, std::uint64_t place = 0);

  bool AtEnd();
  // The next line, valid until the next call; the line number counts from 1, at the place the
  // reader started.
  std::string_view NextLine();
  long LinesRead() const { return lines_read_; }
  std::uint64_t Place() const { return place_ + pos_; }  // the next line's place in the file
  // Instead of lines, on a reader that has read none: the file's next bytes as they are, as many
  // as one read gives; 0 at its end.
  std::size_t ReadBlock(std::span<char> into);

 private:
  bool Fill();  // more of the file after what is left; false when none came
  kit::FileTable& files_;
  kit::OpenedFile file_;
  std::string buffer_;
  std::uint64_t place_;  // the file's place of buffer_'s first byte
  std::size_t pos_ = 0;  // the next line's start in buffer_
  long lines_read_ = 0;
};

bool NoteFileExists(kit::Context& k);

// Whether some line of TAVOCALE.DAT holds a date text within its first 11 characters, where a
// note's header holds its date, and where the lines that may be the date's headers stand. The
// file is read once, in blocks (KeyScan), for all its dates, which are kept while it stays as
// it was (the same file, size and times): the note indicator after every screen and the date
// screen's search then read nothing more than the notes they show.
class NoteDates {
 public:
  bool NearLineStart(kit::Context& k, std::string_view date_text);
  bool Today(kit::Context& k);  // for today's date text
  // The first and last line that may be a header of the date; none when no line can be.
  std::optional<DateIndex::Span> Headers(kit::Context& k, std::string_view date_text);

 private:
  bool Scan(kit::Context& k);  // false when there is no note file
  struct Stamp {
    std::uint64_t device, inode;
    std::int64_t size, modified_ns, changed_ns;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(kit::Context& k);
  std::optional<Stamp> scanned_;  // the file as its dates were found
  DateIndex dates_;
};

// Where a walk over the notes that is to reach the header-like line at `place` may begin, and
// how many text lines it has ahead there: a line shortly before it, once the lines from there on
// leave only one way to have come from the file's start (WalkStates); the start otherwise.
struct WalkStart {
  std::uint64_t place;
  int text_lines;
};
WalkStart WalkStartBefore(kit::Context& k, std::uint64_t place);

// Appends a note of the non-empty ones among `lines` (TAVOCALE.DAT is created when missing).
void AppendNote(kit::Context& k, std::string_view date_text, std::span<const std::string> lines);
// One line "h,n" appended to CALE.TMP for the note whose header is line h, with n text lines.
void MarkNoteForDeletion(kit::Context& k, long header_line, int count);
// Removes every note listed in CALE.TMP from TAVOCALE.DAT, then deletes CALE.TMP.
void RewriteNoteFile(kit::Context& k);

// At start, what a rewrite that was cut off left behind (kit/files/replace.h): a TAVOCALE.TMP
// becomes TAVOCALE.DAT again when that is missing, goes when it holds the same bytes, and is
// kept in the history store otherwise (it may be the only whole copy); a CALE.TMP goes.
void TidyAfterInterruptedRewrite(kit::Context& k);
// A deletion list left by an earlier run, removed before a new browsing run marks anything.
void DropStaleDeletionList(kit::Context& k);

}  // namespace calendar
