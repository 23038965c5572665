// SPDX-License-Identifier: MIT
#include "tavotool/note_exchange.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "calendar/dates.h"
#include "calendar/note_file.h"
#include "calendar/note_format.h"
#include "kit/console/data_lock.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"
#include "tavotool/uid.h"

namespace tavotool {
namespace {

constexpr std::size_t kNoteWidth = 76;  // the posting screen's editing area
constexpr int kFirstYear = 1900, kLastYear = 9999;
constexpr const char* kEmptyNoteSummary = "(empty note)";

// The notes of TAVOCALE.DAT by the calendar's reading rules; none without the file.
std::vector<calendar::Note> ReadNotes(DosSession& dos) {
  return calendar::ParseNotes(ReadWholeFile(dos.HostPath(calendar::kNoteFileName), true));
}

icaltimetype DateOf(int year, int month, int day) {
  icaltimetype t = icaltime_null_date();
  t.year = year;
  t.month = month;
  t.day = day;
  t.is_date = 1;
  return t;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    if (!text.empty()) text += '\n';
    text += FromCp437(l);
  }
  return text;
}

// Each content line, unfolded, must be NAME[;PARAM...]:VALUE; libical would take a broken one
// in silence.
void CheckLines(std::string_view text, const std::string& file) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    std::size_t i = 0;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '-'))
      ++i;
    if (i == 0 || i == line.size() || (line[i] != ':' && line[i] != ';'))
      throw InputErrorAt(file, number, "not an iCalendar content line (NAME:VALUE)");
  }
}

// What the parser found wrong, anywhere in the calendar. An empty value (a note without lines
// has an empty summary) is no error: the parser only drops the property.
std::string FirstError(icalcomponent* c) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
    const std::string text = icalproperty_get_xlicerror(p);
    if (text.rfind("No value for", 0) != 0) return text;
  }
  for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
       inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
    if (std::string text = FirstError(inner); !text.empty()) return text;
  return {};
}

std::string Text(icalcomponent* c) {
  char* text = icalcomponent_as_ical_string_r(c);
  std::string out(text);
  icalmemory_free_buffer(text);
  return out;
}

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

}  // namespace

void ReadCalendar(std::string_view text, const std::string& file, const EntryVisit& visit) {
  CheckLines(text, file);
  // The entries are parsed one at a time, each with the calendar's time zones: a calendar of
  // 100,000 entries parsed as one tree takes the parser's allocator most of its time. An entry
  // is its lines as they stand in `text`, copied only into the one buffer that is parsed.
  struct Block {
    std::size_t line;
    std::string_view text;
  };
  struct Kind {
    std::string_view begin, end;
  };
  constexpr Kind kEntryKinds[] = {{"BEGIN:VEVENT", "END:VEVENT"},
                                  {"BEGIN:VJOURNAL", "END:VJOURNAL"},
                                  {"BEGIN:VTODO", "END:VTODO"}};
  std::vector<Block> entries;
  std::string skeleton, zones;
  std::string_view open;  // the END line that closes the block being read
  bool in_zone = false;
  std::size_t number = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The line with its line feed, when it has one.
    const std::string_view whole = rest.substr(0, end == std::string_view::npos ? end : end + 1);
    rest.remove_prefix(whole.size());
    ++number;
    const std::string_view bare = line.substr(0, line.find_last_not_of('\r') + 1);
    if (!open.empty()) {
      Block& b = entries.back();
      b.text = std::string_view(b.text.data(), whole.data() + whole.size() - b.text.data());
      if (IEquals(bare, open)) open = {};
      continue;
    }
    for (const Kind& kind : kEntryKinds)
      if (IEquals(bare, kind.begin)) {
        entries.push_back({number, whole});
        open = kind.end;
      }
    if (!open.empty()) continue;
    if (IEquals(bare, "BEGIN:VTIMEZONE")) in_zone = true;
    if (in_zone) zones.append(line).append("\n");
    if (IEquals(bare, "END:VTIMEZONE")) in_zone = false;
    skeleton.append(line).append("\n");
  }
  const auto parse = [&](const std::string& calendar) {
    Component cal(icalparser_parse_string(calendar.c_str()));
    if (!cal || icalcomponent_isa(cal.get()) != ICAL_VCALENDAR_COMPONENT)
      throw InputErrorAt(file, 0, "no VCALENDAR: not an iCalendar file");
    if (const std::string error = FirstError(cal.get()); !error.empty())
      throw InputErrorAt(file, 0, "an iCalendar error: " + error);
    return cal;
  };
  parse(skeleton);
  std::string calendar;
  for (const Block& b : entries) {
    calendar.assign("BEGIN:VCALENDAR\r\n").append(zones).append(b.text);
    if (b.text.back() != '\n') calendar += '\n';
    calendar.append("END:VCALENDAR\r\n");
    const Component cal = parse(calendar);
    // The calendar's time zones come first in it: the entry is the component after them.
    icalcomponent* entry = icalcomponent_get_first_component(cal.get(), ICAL_ANY_COMPONENT);
    while (entry && icalcomponent_isa(entry) == ICAL_VTIMEZONE_COMPONENT)
      entry = icalcomponent_get_next_component(cal.get(), ICAL_ANY_COMPONENT);
    if (entry) visit(entry, b.line);
  }
}

std::string ExportNotes(const std::filesystem::path& data, NoteForm form) {
  DosSession dos(data);
  Component cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//tavorilo//tavotool//EN"));
  const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  std::string entries;
  for (const calendar::Note& n : ReadNotes(dos)) {
    const int month = std::atoi(n.date.substr(0, 2).c_str()),
              day = std::atoi(n.date.substr(3, 2).c_str()),
              year = std::atoi(n.date.substr(6).c_str());
    icalcomponent* c =
        form == NoteForm::kJournal ? icalcomponent_new_vjournal() : icalcomponent_new_vevent();
    std::string key = std::to_string(n.header_line);
    for (const std::string& l : n.lines) key += "\n" + l;
    icalcomponent_add_property(c, icalproperty_new_uid(StableUid(key).c_str()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(now));
    icalcomponent_add_property(c, icalproperty_new_dtstart(DateOf(year, month, day)));
    if (form == NoteForm::kEvent) {
      icaltimetype next = DateOf(year, month, day);
      icaltime_adjust(&next, 1, 0, 0, 0);
      icalcomponent_add_property(c, icalproperty_new_dtend(next));
      icalcomponent_add_property(c, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
    if (!n.lines.empty()) {
      icalcomponent_add_property(c, icalproperty_new_summary(FromCp437(n.lines.front()).c_str()));
      icalcomponent_add_property(c, icalproperty_new_description(Joined(n.lines).c_str()));
    } else if (form == NoteForm::kEvent) {
      // Calendars show an event by its summary, and some fail on one without it.
      icalcomponent_add_property(c, icalproperty_new_summary(kEmptyNoteSummary));
    }
    entries += Text(Component(c).get());
  }
  // Each entry is written as soon as it is made: one tree holding them all would keep the
  // allocator busy.
  std::string out = Text(cal.get());
  out.insert(out.rfind("END:VCALENDAR"), entries);
  return out;
}

void ImportNotes(const std::filesystem::path& data, const std::string& file, std::string_view text,
                 bool dry_run, std::ostream& out) {
  DosSession dos(data);
  ImportReport report(dry_run);
  std::string added;
  ReadCalendar(text, file, [&](icalcomponent* c, std::size_t line) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VTODO_COMPONENT) return report.Skipped(line, "a to-do, not a note");
    icaltimetype start = icalcomponent_get_dtstart(c);
    if (icaltime_is_null_time(start)) return report.Skipped(line, "no DTSTART");
    if (!start.is_date && start.zone) {  // a floating time is already local
      // A timed entry falls on its local date.
      const std::time_t t = icaltime_as_timet_with_zone(start, start.zone);
      std::tm local{};
      localtime_r(&t, &local);
      start = DateOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    if (start.year < kFirstYear || start.year > kLastYear)
      return report.Skipped(line, "a year outside 1900 to 9999");
    std::vector<std::string> texts = SplitLines(icalcomponent_get_description(c));
    // An export of ours repeats the first line as the summary; the parser drops trailing blanks.
    const std::string summary =
        TrimRight(icalcomponent_get_summary(c) ? icalcomponent_get_summary(c) : "");
    if (!summary.empty() && (texts.empty() || TrimRight(texts.front()) != summary))
      texts.insert(texts.begin(), summary);

    std::vector<FieldIn> fields;
    std::vector<std::string> note_lines;
    for (std::size_t i = 0; i < texts.size() && i < calendar::kNoteLines; ++i) {
      FieldIn f = Fit("line", texts[i], kNoteWidth);
      note_lines.push_back(f.stored);
      fields.push_back(std::move(f));
    }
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
    if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY))
      report.Remark(line, "repeats; only its first day is kept");
    const std::string date = calendar::DateText(start.month, start.day, start.year);
    fields.insert(fields.begin(), FieldIn{"date", date, {}, {}});
    report.Added(line, fields);
    added += calendar::FormatNote(date, note_lines);
  });
  if (dry_run) {
    for (const std::string& l : report.Lines()) out << l << "\n";
    out << report.Summary(calendar::kNoteFileName, true) << "\n";
    return;
  }
  const std::filesystem::path path = dos.HostPath(calendar::kNoteFileName);
  const kit::DataLock lock = kit::DataLock::Take(path);
  if (report.AddedCount() > 0) {
    std::string bytes = ReadWholeFile(path, true);
    calendar::CompleteForAppend(bytes);
    ReplaceWholeFile(path, bytes + added);
  }
  out << report.Summary(calendar::kNoteFileName, false) << "\n";
}

}  // namespace tavotool
