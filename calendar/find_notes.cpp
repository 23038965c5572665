// SPDX-License-Identifier: MIT
// (D)ate, (A)ll and (L)ist: the notes of the selected date one at a time, every note with the
// choice to delete it, and the dates of all notes in columns.
#include <string>

#include "calendar/note_file.h"
#include "calendar/program.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"

namespace calendar {
namespace {

constexpr int kMessageTop = 16, kMessageBottom = 25;
constexpr int kListTop = 18, kListBottom = 24, kListColumnStep = 13, kListLastColumn = 78;

// Reads past the text lines of a note, or to the end of a file that stops short of them.
void SkipLines(NoteReader& notes, int count) {
  for (int i = 0; i < count && !notes.AtEnd(); ++i) notes.NextLine();
}

}  // namespace

std::string NotePad::WaitForKey() {
  const std::string key = kit::WaitKey(k_);
  kit::SetTextWindow(k_, kMessageTop, kMessageBottom);
  return key;
}

// "Note posted for ", the date and the note's text lines (as many as the file holds).
void NotePad::ShowNote(std::string_view header, NoteReader& notes) {
  Slot(kLabel);
  kit::PutText(k_, "Note posted for ");
  kit::PutLine(k_, HeaderDate(header));
  kit::PutLine(k_);
  const int count = HeaderCount(header);
  for (int i = 0; i < count && !notes.AtEnd(); ++i) {
    Slot(kNoteText);
    kit::PutLine(k_, notes.NextLine());
  }
  Plain();
}

void NotePad::ShowDateNotes(const std::string& date_text) {
  // The walk goes from shortly before the first line that may be a header of the date to the
  // last one (NoteDates): none comes before or after, so a walk from the file's start to its
  // end would show the same.
  const auto headers = note_dates_.Headers(k_, date_text);
  if (!headers) return;
  const WalkStart start = WalkStartBefore(k_, headers->first);
  NoteReader notes(k_, kNoteFileName, start.place);
  SkipLines(notes, start.text_lines);
  // The window is cleared before each line only when a note was shown since: the screens end
  // the same, without clearing it once for every note of the file.
  bool shown = false;
  while (!notes.AtEnd()) {
    if (shown) kit::ClearWindow(k_);
    shown = false;
    if (notes.Place() > headers->last) break;
    // Valid up to the next read: only a note that is shown is copied.
    const std::string_view line = notes.NextLine();
    if (!HeaderMatches(line, date_text)) {
      // A note of another date: its text lines are never taken for headers.
      if (IsNoteHeader(line)) SkipLines(notes, HeaderCount(line));
      continue;
    }
    ShowNote(std::string(line), notes);
    shown = true;
    kit::PutLine(k_);
    kit::PutRuns(k_, {{"Press <"},
                      {"ENTER", scheme_[kHighlight]},
                      {"> for next match or ("},
                      {"ESC", scheme_[kEmphasis]},
                      {") to Quit."}});
    if (WaitForKey() == "\x1B") break;
  }
}

void NotePad::BrowseAllNotes() {
  // Marks left by an earlier run belong to a file that may have changed since.
  DropStaleDeletionList(k_);
  if (!NoteFileExists(k_)) return;
  kit::ClearWindow(k_);
  bool marked = false;
  {
    NoteReader notes(k_, kNoteFileName);
    while (!notes.AtEnd()) {
      const std::string line(notes.NextLine());
      const long header_line = notes.LinesRead();
      const bool header = IsNoteHeader(line);
      if (header) ShowNote(line, notes);
      kit::PutLine(k_);
      kit::PutRuns(k_, {{"Press <"},
                        {"ENTER", scheme_[kHighlight]},
                        {"> for next match, ("},
                        {"ESC", scheme_[kEmphasis]},
                        {") to Quit or ("},
                        {"D", scheme_[kEmphasis]},
                        {")elete."}});
      const std::string key = kit::UpperAscii(WaitForKey());
      if (key == "\x1B") break;
      if (key == "D") {
        // Only a note can be marked: a stray line has no header to delete it by.
        if (header) {
          marked = true;
          MarkNoteForDeletion(k_, header_line, HeaderCount(line));
        } else {
          kit::Beep(k_);
        }
      }
      kit::ClearWindow(k_);
    }
  }
  if (!marked) return;
  kit::PutLine(k_);
  Slot(kHeading);
  kit::PutLine(k_, "Cleaning up.......");
  Plain();
  RewriteNoteFile(k_);
  today_has_note_ = note_dates_.Today(k_);
}

void NotePad::ListNoteDates() {
  if (!NoteFileExists(k_)) return;
  bool listed = false;
  int row = kListTop, column = 1;
  {
    NoteReader notes(k_, kNoteFileName);
    if (!notes.AtEnd()) {
      Slot(kHeading);
      kit::Say(k_, 17, 5, "Dates that have notes posted.");
    }
    while (!notes.AtEnd()) {
      const std::string line(notes.NextLine());
      if (!IsNoteHeader(line)) continue;
      // A full page asks for more only when another date is there to show.
      if (column > kListLastColumn) {
        Slot(kHeading);
        kit::Say(k_, 25, 5, "Press <ENTER> to see more.");
        WaitForKey();
        kit::SetTextWindow(k_, kListTop, kMessageBottom);
        Plain();
        kit::ClearWindow(k_);
        kit::SetTextWindow(k_, kMessageTop, kMessageBottom);
        row = kListTop;
        column = 1;
      }
      Slot(kHotLetter);
      kit::Say(k_, row, column, std::string_view(line).substr(0, kHeaderKeyLength));
      listed = true;
      if (++row > kListBottom) {
        row = kListTop;
        column += kListColumnStep;
      }
      SkipLines(notes, HeaderCount(line));
    }
  }
  if (!listed) return;
  kit::SetTextWindow(k_, 17, kMessageBottom);
  Slot(kHeading);
  kit::Say(k_, 25, 5, "Press <ENTER> to Continue.");
  WaitForKey();
}

}  // namespace calendar
