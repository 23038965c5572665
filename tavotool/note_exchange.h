// SPDX-License-Identifier: MIT
#pragma once
// The calendar's notes (TAVOCALE.DAT) to and from iCalendar.
#include <libical/ical.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class NoteForm { kJournal, kEvent };

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// Each journal entry, event and to-do of the calendar in `text`, in order, with the line it
// begins on. Throws InputError naming `file` (and the line, where one is to blame) for a line
// that is no content line, a text that is no VCALENDAR, or what the parser rejects.
using EntryVisit = std::function<void(icalcomponent* entry, std::size_t line)>;
void ReadCalendar(std::string_view text, const std::string& file, const EntryVisit& visit);

// Every note as a journal entry (or an all-day event) on its date; changes no file.
std::string ExportNotes(const std::filesystem::path& data, NoteForm form);

// Appends the journal entries and events of `text` (read from `file`) as notes, under the
// calendar's lock; prints the dry-run lines or the summary to `out`.
void ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out);

}  // namespace tavotool
