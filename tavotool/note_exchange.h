// SPDX-License-Identifier: MIT
#pragma once
// The calendar's notes (TAVOCALE.DAT) to and from iCalendar.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class NoteForm { kEvent, kJournal };

// Every note as an all-day event (or a journal entry) on its date, written to `out` note by
// note; changes no file. The first line is the SUMMARY and the lines after it the DESCRIPTION.
void ExportNotes(const std::filesystem::path& data, NoteForm form, std::ostream& out);

// Appends the events and journal entries of `text` (read from `file`) as notes, under the
// calendar's lock; prints the dry-run lines or the summary to `out`. A timed event's note
// begins with its local times, its LOCATION is a line of its own, and an event over several
// days gives a note on each of them.
// False when something was cut, dropped, skipped or changed (a repeating event's other days).
bool ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out);

}  // namespace tavotool
