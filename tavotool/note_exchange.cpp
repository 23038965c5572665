// SPDX-License-Identifier: MIT
#include "tavotool/note_exchange.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <vector>

#include "calendar/dates.h"
#include "calendar/note_file.h"
#include "calendar/note_format.h"
#include "kit/console/data_lock.h"
#include "kit/console/text.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/ical_lines.h"
#include "tavotool/ical_reader.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"
#include "tavotool/uid.h"
#include "tavotool/vcard.h"

namespace tavotool {
namespace {

namespace chr = std::chrono;

// Turns calendar notes into iCalendar entries, and iCalendar entries back into notes. Going out,
// ExportNotes scans the data file block by block and hands its notes to WriteNoteEntry, which
// NoteCalendar also uses for a single note. Coming in, ImportNotes has FitNotes build the finished
// note text, with NoteTexts choosing the lines and LocalOf the dates and times, then appends it
// under the lock. The two directions are a matched pair: WriteNoteEntry adds a mark, a repeated
// line or extra line ends that NoteTexts and SplitLines undo, so a change to one side needs its
// counterpart in the other.
constexpr std::size_t kNoteWidth = 76;  // the posting screen's editing area
// FitNotes spells these years out again in its skip message, so the two change together.
constexpr int kFirstYear = 1900, kLastYear = 9999;
constexpr int kMaxDays = 366;  // notes made for one event
constexpr const char* kProductId = "-//tavorilo//tavotool//EN";
// Calendars show an event by its summary, and some fail on one without it; the mark tells our
// import that the summary stands for no text.
constexpr const char* kEmptyNoteSummary = "(empty note)";
constexpr const char* kEmptyNoteMark = "X-TAVORILO-EMPTY-NOTE";

// Line ends go between the lines, with none after the last. A `from` equal to the number of lines
// gives an empty text, which is how a one-line note comes to have no DESCRIPTION.
std::string Joined(const std::vector<std::string>& lines, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (i > from) text += '\n';
    text += FromCp437(lines[i]);
  }
  return text;
}

std::string IcalDate(chr::year_month_day d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return text;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The Z in the format says UTC, so the fields must not come from localtime_r.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The reader drops a value's leading and trailing blanks (spaces only, unlike Trimmed).
std::string SpacesTrimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(' ');
  return from == std::string_view::npos ? std::string() : kit::TrimRight(text.substr(from));
}

// The property with its TEXT value escaped.
std::string TextProperty(std::string_view name, std::string_view value) {
  return std::string(name) + ":" + EscapeVCardText(value);
}

// A place in local time: the date, and the time of day unless it is a date only.
struct Local {
  chr::year_month_day date;
  std::optional<chr::minutes> time;
};

Local LocalOf(const IcalLibrary& ical, icaltimetype t) {
  const chr::year_month_day wall{chr::year(t.year), chr::month(static_cast<unsigned>(t.month)),
                                 chr::day(static_cast<unsigned>(t.day))};
  // A date alone returns before any zone work; converting it could move it to a neighbouring day.
  if (t.is_date) return {wall, std::nullopt};
  if (!t.zone) return {wall, chr::hours(t.hour) + chr::minutes(t.minute)};  // floating: local
  // A time with a zone goes through an absolute time, so its date can change: 23:30 UTC on 31
  // December is 00:30 on 1 January where local time is an hour ahead. Seconds are dropped.
  const std::time_t at = ical.as_timet_with_zone(t, t.zone);
  std::tm local{};
  localtime_r(&at, &local);
  return {{chr::year(local.tm_year + 1900), chr::month(static_cast<unsigned>(local.tm_mon + 1)),
           chr::day(static_cast<unsigned>(local.tm_mday))},
          chr::hours(local.tm_hour) + chr::minutes(local.tm_min)};
}

// `m` counts from midnight: 570 gives 09:30.
std::string Clock(chr::minutes m) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(m.count() / 60),
                static_cast<int>(m.count() % 60));
  return text;
}

// Null gives no lines. Empty lines are dropped and a CR before the line end is removed, but blanks
// stay, which the export's extra line ends rely on.
std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines;
  if (!text) return lines;
  std::string_view t(text);
  while (true) {
    const std::size_t end = t.find('\n');
    std::string line(t.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    t.remove_prefix(end + 1);
  }
  return lines;
}

bool HasXProperty(const IcalLibrary& ical, icalcomponent* c, std::string_view name) {
  for (icalproperty* p = ical.first_property(c, ICAL_X_PROPERTY); p;
       p = ical.next_property(c, ICAL_X_PROPERTY))
    if (const char* x = ical.x_name(p); x && IEquals(x, name)) return true;
  return false;
}

// The note's lines from the entry: the summary, the location, then the description. A
// description that begins with the summary repeats it (our export does so where the summary
// alone would lose trailing blanks, and so do some calendars).
std::vector<std::string> NoteTexts(const IcalLibrary& ical, icalcomponent* c) {
  std::vector<std::string> texts = SplitLines(ical.description(c));
  const char* raw_summary = ical.summary(c);
  const std::string summary = SpacesTrimmed(raw_summary ? raw_summary : "");
  // Text and mark must both match, so a real note that reads "(empty note)" keeps its line.
  const bool empty_note = summary == kEmptyNoteSummary && HasXProperty(ical, c, kEmptyNoteMark);
  // Compared without outer blanks, because the description's copy may hold blanks that the summary
  // lost. That copy is the one kept.
  const bool repeated = !texts.empty() && SpacesTrimmed(texts.front()) == summary;
  std::vector<std::string> head;
  if (!summary.empty() && !empty_note && !repeated) head.push_back(summary);
  if (const char* location = ical.location(c); location && *location)
    for (std::string& l : SplitLines(location)) head.push_back(std::move(l));
  // After a repeated summary the location goes second, behind the description's own first line;
  // otherwise the head goes in front. Summary "Dentist", location "Room 4" and description "Bring
  // card" give three lines in that order.
  texts.insert(texts.begin() + (repeated ? 1 : 0), head.begin(), head.end());
  return texts;
}

}  // namespace

void WriteNoteEntry(std::ostream& out, const calendar::Note& n, const std::string& uid,
                    NoteForm form, const std::string& stamp) {
  const std::string_view kind = form == NoteForm::kEvent ? "VEVENT" : "VJOURNAL";
  // The date text has the month at offset 0, the day at 3 and the year from 6 to the end.
  const auto number = [&](std::size_t at, std::size_t length) {
    return std::atoi(n.date.substr(at, length).c_str());
  };
  const chr::year_month_day date{chr::year(number(6, std::string::npos)),
                                 chr::month(static_cast<unsigned>(number(0, 2))),
                                 chr::day(static_cast<unsigned>(number(3, 2)))};
  out << "BEGIN:" << kind << "\r\nUID:" << uid << "\r\nDTSTAMP:" << stamp
      << "\r\nDTSTART;VALUE=DATE:" << IcalDate(date) << "\r\n";
  // DTEND is the day after the last one. Adding the day through sys_days carries over month and
  // year ends: 31 December 2024 gives 20250101.
  if (form == NoteForm::kEvent)
    out << "DTEND;VALUE=DATE:" << IcalDate(chr::sys_days(date) + chr::days(1))
        << "\r\nTRANSP:TRANSPARENT\r\n";
  if (n.lines.empty()) {
    // An empty note written as a journal entry gets neither summary nor mark.
    if (form == NoteForm::kEvent)
      out << "SUMMARY:" << kEmptyNoteSummary << "\r\n" << kEmptyNoteMark << ":TRUE\r\n";
  } else {
    const std::string first = FromCp437(n.lines.front());
    WriteContentLine(out, TextProperty("SUMMARY", first));
    // A first line that the summary would lose blanks of, and a second line that a reader
    // would take for a repeated summary, go in the description whole.
    const bool whole = SpacesTrimmed(first) != first ||
                       (n.lines.size() > 1 && SpacesTrimmed(FromCp437(n.lines[1])) == first);
    // With two lines that both read "Call Ann", the description holds both and the import takes
    // the first for the repeated summary, so two lines come back. Starting at the second line
    // would lose one.
    std::string description = Joined(n.lines, whole ? 0 : 1);
    if (!description.empty()) {
      // Line ends before leading and after trailing blanks keep them; an empty line is no
      // note line.
      if (description.front() == ' ') description.insert(0, 1, '\n');
      if (description.back() == ' ') description += '\n';
      WriteContentLine(out, TextProperty("DESCRIPTION", description));
    }
  }
  out << "END:" << kind << "\r\n";
}

std::string NoteCalendar(const calendar::Note& n, const std::string& uid) {
  std::ostringstream out;
  out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" << kProductId << "\r\n";
  WriteNoteEntry(out, n, uid, NoteForm::kEvent, UtcNow());
  out << "END:VCALENDAR\r\n";
  return out.str();
}

void ExportNotes(const std::filesystem::path& data, NoteForm form, std::ostream& out) {
  DosSession dos(data);
  // Taken once, so all entries of one export carry the same DTSTAMP.
  const std::string stamp = UtcNow();
  EqualEntryUids uids;
  out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" << kProductId << "\r\n";
  const auto write = [&](const calendar::Note& n) {
    WriteNoteEntry(out, n, uids.Next(calendar::FormatNote(n.date, n.lines)), form, stamp);
  };
  // The notes of TAVOCALE.DAT by the calendar's reading rules, as the file is read, so that
  // the export never holds it whole; none without it.
  std::string pending;
  long line = 0;
  bool ended = false;
  ReadBlocks(dos.HostPath(calendar::kNoteFileName), true, [&](std::string_view block) {
    pending.append(block);
    const calendar::NoteScan scan = calendar::ScanNotes(pending, false, line, write);
    // A block can end inside a note. What the scan did not use stays in front of the next block
    // and is scanned again with it.
    pending.erase(0, scan.used);
    ended = scan.ended;
    return !ended;
  });
  // Reading ran out before the scan met an end, so the rest is scanned once more, now with the
  // flag set because no further block follows.
  if (!ended) calendar::ScanNotes(pending, true, line, write);
  out << "END:VCALENDAR\r\n";
}

// Notes are handed back only after the whole text is read, so an InputError on a late entry leaves
// the caller with none of them.
std::vector<std::string> FitNotes(std::string_view text, const std::string& file,
                                  ImportReport& report) {
  std::vector<std::string> added;
  const auto cuts = ReadCalendar(text, file, [&](icalcomponent* c, std::size_t line) {
    const IcalLibrary& ical = IcalLibrary::Get();
    if (ical.component_isa(c) == ICAL_VTODO_COMPONENT)
      return report.Skipped(line, "a to-do, not a note");
    const icaltimetype start_time = ical.dtstart(c);
    if (ical.is_null_time(start_time)) return report.Skipped(line, "no DTSTART");
    // A timed entry falls on its local dates, and its note begins with its local times.
    const Local start = LocalOf(ical, start_time);
    const icaltimetype end_time = ical.dtend(c);
    const Local end = ical.is_null_time(end_time) ? start : LocalOf(ical, end_time);
    // Without DTEND or DURATION the parser gives the start again.
    const bool has_end = end.date != start.date || end.time != start.time;
    const chr::sys_days first = start.date;
    chr::sys_days last = end.date;
    // An end is the first moment after the entry: an all-day event's DTEND is the day after.
    if (has_end && (!end.time || *end.time == chr::minutes(0))) last -= chr::days(1);
    // An end before the start still gives one note, on the start date.
    if (last < first) last = first;
    // `last` is no earlier than `first` here, so testing one against each limit covers both.
    if (static_cast<int>(start.date.year()) < kFirstYear ||
        static_cast<int>(chr::year_month_day(last).year()) > kLastYear)
      return report.Skipped(line, "a year outside 1900 to 9999");
    int days = static_cast<int>((last - first).count()) + 1;
    // Reported before `days` is lowered, because the message gives the full length.
    if (days > kMaxDays) {
      report.Changed(line, "an event over " + std::to_string(days) +
                               " days: a note on each of its first " + std::to_string(kMaxDays));
      days = kMaxDays;
    }

    std::vector<std::string> texts = NoteTexts(ical, c);
    if (start.time) {
      std::string times = Clock(*start.time);
      // The times go in before the fitting and use up line width: "09:30-10:15 " takes 12 of the
      // 76 characters.
      if (has_end && end.time) times += "-" + Clock(*end.time);
      if (texts.empty())
        texts.push_back(times);
      else
        texts.front() = times + " " + texts.front();
    }
    std::vector<FieldIn> fields;
    std::vector<std::string> note_lines;
    for (std::size_t i = 0; i < texts.size() && i < calendar::kNoteLines; ++i) {
      FieldIn f;
      try {
        f = Fit("line", texts[i], kNoteWidth);
      } catch (const InputError& bad) {
        // Fit knows neither file nor line, so its error is thrown again with both.
        throw InputErrorAt(file, line, bad.what());
      }
      note_lines.push_back(f.stored);
      fields.push_back(std::move(f));
    }
    // Texts beyond the last note line are not stored. They reach the report as one cut field,
    // joined as "a / b".
    if (texts.size() > calendar::kNoteLines) {
      std::string rest;
      for (std::size_t i = calendar::kNoteLines; i < texts.size(); ++i) {
        if (!rest.empty()) rest += " / ";
        rest += texts[i];
      }
      FieldIn more = Fit("beyond line 5", "", 0);
      more.cut = ToCp437(rest).bytes;
      fields.push_back(std::move(more));
    }
    if (ical.first_property(c, ICAL_RRULE_PROPERTY) || ical.first_property(c, ICAL_RDATE_PROPERTY))
      report.Changed(line, "kept the first day of a repeating event");
    // A place for the date, filled in anew for each day by the loop below; it must stay at the
    // front.
    fields.insert(fields.begin(), FieldIn{"date", "", {}, {}});
    // The days share the same lines, times included: 22:00 to 02:00 gives two notes that both
    // begin with 22:00-02:00.
    for (int d = 0; d < days; ++d) {
      const chr::year_month_day day = first + chr::days(d);
      const std::string date = calendar::DateText(
          static_cast<int>(static_cast<unsigned>(day.month())),
          static_cast<int>(static_cast<unsigned>(day.day())), static_cast<int>(day.year()));
      fields.front().stored = date;
      report.Added(line, fields);
      added.push_back(calendar::FormatNote(date, note_lines));
    }
    // Outside the day loop, so an event over several days reports its alarms and attendees once.
    report.Dropped(line, "VALARM", ical.count_components(c, ICAL_VALARM_COMPONENT));
    report.Dropped(line, "ATTENDEE", ical.count_properties(c, ICAL_ATTENDEE_PROPERTY));
  });
  for (const LineCut& cut : cuts)
    report.Changed(cut.line, "a content line of " + std::to_string(cut.length) + " bytes, cut to " +
                                 std::to_string(kMaxContentLine) + " bytes");
  return added;
}

bool ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out) {
  DosSession dos(data);
  ImportReport report(dry_run);
  std::string added;
  // All fitting comes before the lock and the write, so bad input throws while the data file is
  // still as it was.
  for (const std::string& note : FitNotes(text, file, report)) added += note;
  if (dry_run) {
    for (const std::string& l : report.Lines()) out << l << "\n";
    out << report.Summary(calendar::kNoteFileName, true) << "\n";
    return report.Whole();
  }
  const std::filesystem::path path = dos.HostPath(calendar::kNoteFileName);
  // Taken before the file is read and held until the return. With a read ahead of the lock, a note
  // saved in between would be overwritten.
  const kit::DataLock lock = LockForChange(path);
  // When no note was added the file is not rewritten.
  if (report.AddedCount() > 0) {
    std::string bytes = ReadWholeFile(path, true);
    calendar::CompleteForAppend(bytes);
    ImportWholeFile(path, bytes + added);
  }
  out << report.Summary(calendar::kNoteFileName, false) << "\n";
  return report.Whole();
}

}  // namespace tavotool
