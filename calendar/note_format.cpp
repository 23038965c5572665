// SPDX-License-Identifier: MIT
// Note headers, lines as the note file's readers take them, a note's bytes and a file's notes.
#include "calendar/note_format.h"

#include "kit/console/numbers.h"

namespace calendar {
namespace {

constexpr char kCr = '\r', kLf = '\n', kCtrlZ = 26;

}  // namespace

std::string NoteHeader(std::string_view date_text, int count) {
  return std::string(1, kHeaderMark) + std::string(date_text) + "   " + kit::NumberText(count) +
         " ";
}

bool IsNoteHeader(std::string_view line) {
  return !line.empty() && line.front() == kHeaderMark;
}

std::string_view HeaderDate(std::string_view header) {
  return header.substr(1, kDateTextLength);
}

int HeaderCount(std::string_view header) {
  const std::string_view tail = header.size() >= 2 ? header.substr(header.size() - 2) : header;
  return static_cast<int>(kit::RoundHalfEven(kit::NumberValue(tail)));
}

bool HeaderMatches(std::string_view line, std::string_view date_text) {
  return IsNoteHeader(line) && line.substr(1, kDateTextLength) == date_text &&
         date_text.size() == kDateTextLength;
}

std::string_view TakeLine(std::string_view bytes, std::size_t& pos) {
  const std::size_t start = pos;
  const std::size_t cr = bytes.find(kCr, start);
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
    if (line.empty()) continue;
    ++count;
    text += line + "\r\n";
  }
  return NoteHeader(date_text, count) + "\r\n" + text;
}

std::vector<Note> ParseNotes(std::string_view bytes) {
  std::vector<Note> notes;
  std::size_t pos = 0;
  long line_number = 0;
  while (!AtTextEnd(bytes, pos)) {
    const std::string_view line = TakeLine(bytes, pos);
    ++line_number;
    if (!IsNoteHeader(line)) continue;
    Note note{line_number, std::string(HeaderDate(line)), {}};
    for (int i = HeaderCount(line); i > 0 && !AtTextEnd(bytes, pos); --i) {
      note.lines.emplace_back(TakeLine(bytes, pos));
      ++line_number;
    }
    notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace calendar
