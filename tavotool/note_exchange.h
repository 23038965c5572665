#pragma once
// The calendar's notes (TAVOCALE.DAT) to and from iCalendar.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class NoteForm { kJournal, kEvent };

// Every note as a journal entry (or an all-day event) on its date; changes no file.
std::string ExportNotes(const std::filesystem::path& data, NoteForm form);

// Appends the journal entries and events of `text` (read from `file`) as notes, under the
// calendar's lock; prints the dry-run lines or the summary to `out`.
void ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out);

}  // namespace tavotool
