// SPDX-License-Identifier: MIT
// `tavotool calendar`: the calendar notes to and from iCalendar, and in step with a vdir.
#include <iostream>
#include <memory>

#include "tavotool/commands.h"
#include "tavotool/input_lines.h"
#include "tavotool/note_exchange.h"
#include "tavotool/vdir_sync.h"

namespace tavotool {
namespace {

// Sets up the calendar command with its export, import and sync on the CLI11 application.
// AddCalendarCommands only registers options and callbacks; the work is done in the functions the
// callbacks call, which take their paths and the dry-run flag from the parsed settings.
struct CalendarOptions {
  NoteForm form = NoteForm::kEvent;
  std::string ics = "ics";
};

}  // namespace

void AddCalendarCommands(CLI::App& app, Common& c, Commands& commands) {
  // The export callback holds a copy of this pointer, so the options outlive this function. The
  // common settings are captured by reference, so c must live until the callbacks have run.
  auto o = std::make_shared<CalendarOptions>();
  CLI::App* notes = AddKind(app, "calendar", "the calendar notes, TAVOCALE.DAT");

  CLI::App* export_ = AddExport(*notes, c, commands, "writes every note",
                                [&c, o](std::ostream& out) { ExportNotes(c.data, o->form, out); });
  AddFormat(*export_, o->ics, {{"ics", "ics"}}, "ics, the only one written");
  // The callback reads o->form when it runs, not when it is made, so a choice set by --as reaches
  // ExportNotes.
  AddChoice(*export_, "--as", o->form,
            {{"event", NoteForm::kEvent}, {"journal", NoteForm::kJournal}},
            "all-day events (the default), which calendar programs import, or journal entries; "
            "the first line is the SUMMARY and the lines after it the DESCRIPTION");

  AddImport(
      *notes, c, commands,
      "appends the events and journal entries of FILE as notes: a timed event's note begins with "
      "its local times (\"10:00-11:00 \"), a LOCATION is a line of its own, an event over several "
      "days gives a note on each; a repeating event keeps its first day; alarms and attendees "
      "are counted as dropped; to-dos are skipped; a content line over 64 KiB is cut, and said so",
      "an iCalendar file; several calendars one after another are all read",
      [&c] { return ImportNotes(c.data, c.input, ReadInputText(c.input), c.dry_run, std::cout); });

  // The callback gets both paths as arguments and takes only the dry-run flag from c.
  AddSync(*notes, c, commands, "TAVOCALE.DAT", "UID.ics",
          [&c](const std::filesystem::path& data, const std::filesystem::path& dir) {
            SyncNotes(data, dir, c.dry_run, std::cout);
          });
}

}  // namespace tavotool
