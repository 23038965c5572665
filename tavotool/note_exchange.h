// SPDX-License-Identifier: MIT
#pragma once
// The calendar's notes (TAVOCALE.DAT) to and from iCalendar.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/note_format.h"

namespace tavotool {

class ImportReport;

enum class NoteForm { kEvent, kJournal };

// Every note as an all-day event (or a journal entry) on its date, written to `out` note by
// note; changes no file. The first line is the SUMMARY and the lines after it the DESCRIPTION.
void ExportNotes(const std::filesystem::path& data, NoteForm form, std::ostream& out);

// One note as an entry of `form` with `uid`, stamped `stamp` (UTC, as DTSTAMP writes it).
void WriteNoteEntry(std::ostream& out, const calendar::Note& n, const std::string& uid,
                    NoteForm form, const std::string& stamp);
// One note as a whole calendar of one all-day event, as a vdir keeps it.
std::string NoteCalendar(const calendar::Note& n, const std::string& uid);

// The events and journal entries of `text`, read from `file`, fitted into notes as an import
// fits them (each note as FormatNote writes it), each one reported to `report`. Throws
// InputError on bad input.
std::vector<std::string> FitNotes(std::string_view text, const std::string& file,
                                  ImportReport& report);

// Appends the events and journal entries of `text` (read from `file`) as notes, under the
// calendar's lock; prints the dry-run lines or the summary to `out`. A timed event's note
// begins with its local times, its LOCATION is a line of its own, and an event over several
// days gives a note on each of them.
// False when something was cut, dropped, skipped or changed (a repeating event's other days).
bool ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out);

}  // namespace tavotool
