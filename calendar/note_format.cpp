// SPDX-License-Identifier: MIT
// Note headers, lines as the note file's readers take them, a note's bytes and a file's notes.
#include "calendar/note_format.h"

#include "kit/console/numbers.h"

namespace calendar {
namespace {

constexpr char kCr = '\r', kLf = '\n', kCtrlZ = 26;

}  // namespace

// The blank at the end matters: HeaderCount reads the last two characters.
std::string NoteHeader(std::string_view date_text, int count) {
  return std::string(1, kHeaderMark) + std::string(date_text) + "   " + kit::NumberText(count) +
         " ";
}

bool IsNoteHeader(std::string_view line) {
  return !line.empty() && line.front() == kHeaderMark;
}

// Needs at least the mark, since substr throws on an empty line, so callers test IsNoteHeader
// first. The view points into `header`.
std::string_view HeaderDate(std::string_view header) {
  return header.substr(1, kDateTextLength);
}

int HeaderCount(std::string_view header) {
  const std::string_view tail = header.size() >= 2 ? header.substr(header.size() - 2) : header;
  // The forms headers have (a digit and a blank, a blank and a digit, two digits) without the
  // number parser: a walk past many notes reads every count.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (tail.size() == 2 && digit(tail[0]) && tail[1] == ' ') return tail[0] - '0';
  if (tail.size() == 2 && tail[0] == ' ' && digit(tail[1])) return tail[1] - '0';
  if (tail.size() == 2 && digit(tail[0]) && digit(tail[1]))
    return (tail[0] - '0') * 10 + (tail[1] - '0');
  return static_cast<int>(kit::RoundHalfEven(kit::NumberValue(tail)));
}

// The length test keeps a cut-off header from matching an equally short date text.
bool HeaderMatches(std::string_view line, std::string_view date_text) {
  return IsNoteHeader(line) && line.substr(1, kDateTextLength) == date_text &&
         date_text.size() == kDateTextLength;
}

std::string_view TakeLine(std::string_view bytes, std::size_t& pos) {
  return TakeLineEndingAt(bytes, pos, bytes.find(kCr, pos));
}

std::string_view TakeLineEndingAt(std::string_view bytes, std::size_t& pos, std::size_t cr) {
  const std::size_t start = pos;
  if (cr == std::string_view::npos) {
    pos = bytes.size();
    return bytes.substr(start);
  }
  pos = cr + 1;
  if (pos < bytes.size() && bytes[pos] == kLf) ++pos;
  return bytes.substr(start, cr - start);
}

bool AtTextEnd(std::string_view bytes, std::size_t pos) {
  return pos >= bytes.size() || bytes[pos] == kCtrlZ;
}

AppendPoint AppendPointOf(std::string_view end) {
  std::size_t kept = end.size();
  while (kept > 0 && end[kept - 1] == kCtrlZ) --kept;
  const std::string_view text = end.substr(0, kept);
  std::string_view add = "\r\n";
  if (text.empty() || text.ends_with("\r\n"))
    add = {};
  else if (text.back() == kCr)
    add = "\n";
  return {end.size() - kept, add};
}

void CompleteForAppend(std::string& text) {
  const AppendPoint p = AppendPointOf(text);
  text.resize(text.size() - p.cut);
  text += p.add;
}

std::string FormatNote(std::string_view date_text, std::span<const std::string> lines) {
  int count = 0;
  std::string text;
  for (const std::string& line : lines) {
    // Skipped lines are not counted, so the header's count equals the text lines written.
    if (line.empty()) continue;
    ++count;
    text += line + "\r\n";
  }
  return NoteHeader(date_text, count) + "\r\n" + text;
}

std::vector<Note> ParseNotes(std::string_view bytes) {
  std::vector<Note> notes;
  ForEachNote(bytes, [&](Note& note) { notes.push_back(std::move(note)); });
  return notes;
}

void ForEachNote(std::string_view bytes, const std::function<void(Note&)>& visit) {
  long line = 0;
  ScanNotes(bytes, true, line, visit);
}

NoteScan ScanNotes(std::string_view bytes, bool last, long& line,
                   const std::function<void(Note&)>& visit) {
  // Before the last piece, a line is whole once its carriage return and the byte after it
  // (which may be its line feed) are there.
  const auto whole = [&](std::size_t at) {
    const std::size_t cr = bytes.find(kCr, at);
    return last || (cr != std::string_view::npos && cr + 1 < bytes.size());
  };
  std::size_t pos = 0;
  for (;;) {
    if (AtTextEnd(bytes, pos)) return {pos, pos < bytes.size() || last};
    if (!whole(pos)) return {pos, false};
    const std::size_t start = pos;
    const long start_line = line;
    const std::string_view header = TakeLine(bytes, pos);
    ++line;
    if (!IsNoteHeader(header)) continue;
    Note note{line, std::string(HeaderDate(header)), {}};
    for (int i = HeaderCount(header); i > 0 && !AtTextEnd(bytes, pos); --i) {
      if (!whole(pos)) {
        line = start_line;
        return {start, false};
      }
      note.lines.emplace_back(TakeLine(bytes, pos));
      ++line;
    }
    // A count that runs past the end of a piece may go on in the next one.
    if (pos >= bytes.size() && !last && HeaderCount(header) > static_cast<int>(note.lines.size())) {
      line = start_line;
      return {start, false};
    }
    visit(note);
  }
}

}  // namespace calendar
