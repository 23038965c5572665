// SPDX-License-Identifier: MIT
#pragma once
// The note file's format as bytes: note headers, the reading rules, a note as it is appended,
// and every note of a file's text. Pure functions, for any program or tool that reads or
// writes notes without the emulated machine.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calendar {

inline constexpr char kHeaderMark = '\xFE';  // code 254 opens every note header
inline constexpr int kNoteLines = 5;
inline constexpr std::size_t kDateTextLength = 10;
inline constexpr std::size_t kHeaderKeyLength = 1 + kDateTextLength;

// The header of a note with `count` text lines: the mark, the date text, three blanks and the
// count as NumberText writes it followed by a blank.
std::string NoteHeader(std::string_view date_text, int count);
bool IsNoteHeader(std::string_view line);
std::string_view HeaderDate(std::string_view header);  // characters 2 to 11
int HeaderCount(std::string_view header);              // the value of the last two characters
inline constexpr int kMostTextLines = 99;              // so no count is more
bool HeaderMatches(std::string_view line, std::string_view date_text);

// The line starting at `pos`, whole as ReadWholeLine takes it: up to a carriage return (a line
// feed right after it belongs to the line's end) or the end of `bytes`; `pos` moves past it.
std::string_view TakeLine(std::string_view bytes, std::size_t& pos);
// The same for a reader that found the line's carriage return already (at `cr`, npos for none).
std::string_view TakeLineEndingAt(std::string_view bytes, std::size_t& pos, std::size_t cr);
// The text ends at its last byte or at a Ctrl-Z, as DOS readers end it.
bool AtTextEnd(std::string_view bytes, std::size_t pos);

// Where a note can follow the text ending in `end` (a file's last bytes, or all of it), so that
// readers reach it: the trailing Ctrl-Zs that would end the text before it are cut, and a last
// line without its carriage return and line feed is completed. `end` must hold the Ctrl-Zs and
// the two bytes before them, unless it is the whole text.
struct AppendPoint {
  std::size_t cut;       // bytes to drop from the end
  std::string_view add;  // then the line end to write first
};
AppendPoint AppendPointOf(std::string_view end);
// The whole text made ready for a note to follow, by AppendPointOf.
void CompleteForAppend(std::string& text);

// A note as AppendNote writes it: the header counting the non-empty lines, then those lines,
// each ended by a carriage return and line feed.
std::string FormatNote(std::string_view date_text, std::span<const std::string> lines);

struct Note {
  long header_line;  // from 1
  std::string date;  // the header's characters 2 to 11
  std::vector<std::string> lines;
};
// Every note by the reading rules: lines that are no header are passed over, a note's text
// lines are taken by its count (so they are never taken for headers), and a count that runs past
// the end ends the note there.
std::vector<Note> ParseNotes(std::string_view bytes);
// The same notes handed to `visit` one at a time.
void ForEachNote(std::string_view bytes, const std::function<void(Note&)>& visit);

// The notes of a text read in pieces, so that a reader need not hold it all. Unless `last`,
// `bytes` is the start of a longer text: the notes that lie whole in it are visited, and `used`
// tells where the first one that may go on past its end begins; hand that part over again with
// what follows. `line` counts the lines read so far, across calls. `ended` says that a Ctrl-Z
// ended the text.
struct NoteScan {
  std::size_t used;
  bool ended;
};
NoteScan ScanNotes(std::string_view bytes, bool last, long& line,
                   const std::function<void(Note&)>& visit);

}  // namespace calendar
