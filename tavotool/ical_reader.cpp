// SPDX-License-Identifier: MIT
// The structure of iCalendar streams checked line by line, then each entry handed to libical.
#include "tavotool/ical_reader.h"

#include <algorithm>
#include <cctype>

#include "tavotool/ical_lines.h"
#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

constexpr std::size_t kMaxDepth = 8;  // a calendar, an event, an alarm, and room to spare

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

std::string Upper(std::string_view text) {
  std::string up(text);
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up;
}

bool IsEntry(std::string_view kind) {
  return kind == "VEVENT" || kind == "VJOURNAL" || kind == "VTODO";
}

struct Range {
  std::size_t begin, end;  // byte offsets
};

struct Entry {
  std::size_t line;
  Range bytes;
  std::size_t calendar;
};

struct Open {
  std::string kind;
  std::size_t line, offset;
};

// What the parser found wrong, anywhere in the calendar. An empty value (a note without lines
// has an empty summary) is no error: the parser only drops the property.
std::string FirstError(const IcalLibrary& ical, icalcomponent* c) {
  for (icalproperty* p = ical.first_property(c, ICAL_XLICERROR_PROPERTY); p;
       p = ical.next_property(c, ICAL_XLICERROR_PROPERTY)) {
    const std::string text = ical.xlicerror(p);
    if (text.rfind("No value for", 0) != 0) return text;
  }
  for (icalcomponent* inner = ical.first_component(c, ICAL_ANY_COMPONENT); inner;
       inner = ical.next_component(c, ICAL_ANY_COMPONENT))
    if (std::string text = FirstError(ical, inner); !text.empty()) return text;
  return {};
}

}  // namespace

std::vector<LineCut> ReadCalendar(std::string_view text, const std::string& file,
                                  const EntryVisit& visit) {
  // First the structure, without libical: every fault is found here with its line, and the
  // entries are noted by their place in `text`, so that none is held twice.
  std::vector<LineCut> cuts;
  std::vector<std::vector<Range>> zones;  // of each calendar
  std::vector<Entry> entries;
  std::vector<Open> open;
  ContentLines lines(text);
  ContentLine l;
  while (lines.Next(l)) {
    const auto fault = [&](const std::string& why) { return InputErrorAt(file, l.line, why); };
    std::size_t name_end = 0;
    while (name_end < l.text.size() && IsNameCharacter(l.text[name_end])) ++name_end;
    if (name_end == 0 || name_end == l.text.size() ||
        (l.text[name_end] != ':' && l.text[name_end] != ';'))
      throw fault("not an iCalendar content line (NAME:VALUE)");
    if (!IsUtf8(l.text)) throw fault("text that is not UTF-8");
    if (l.cut_from) cuts.push_back({l.line, l.cut_from});
    const std::string name = Upper(std::string_view(l.text).substr(0, name_end));
    const bool begin = name == "BEGIN", end = name == "END";
    if (!begin && !end) {
      if (open.empty()) throw fault("a property outside a VCALENDAR");
      continue;
    }
    const std::size_t colon = l.text.find(':');
    const std::string kind = Upper(std::string_view(l.text).substr(colon + 1));
    if (kind.empty() || !std::all_of(kind.begin(), kind.end(), IsNameCharacter))
      throw fault(name + " without a component name");
    if (begin) {
      if (open.empty() != (kind == "VCALENDAR") || (IsEntry(kind) && open.size() != 1))
        throw fault(open.empty() ? "BEGIN:" + kind + " outside a VCALENDAR"
                                 : "a " + kind + " inside the " + open.back().kind +
                                       " begun at line " + std::to_string(open.back().line));
      if (open.size() == kMaxDepth)
        throw fault("components nested deeper than " + std::to_string(kMaxDepth));
      if (kind == "VCALENDAR") zones.emplace_back();
      open.push_back({kind, l.line, l.offset});
      continue;
    }
    if (open.empty()) throw fault("END:" + kind + " without its BEGIN");
    if (open.back().kind != kind)
      throw fault("END:" + kind + " where the " + open.back().kind + " begun at line " +
                  std::to_string(open.back().line) + " is open");
    const Open closed = open.back();
    open.pop_back();
    const Range bytes{closed.offset, lines.Offset()};
    if (open.size() == 1 && IsEntry(kind))
      entries.push_back({closed.line, bytes, zones.size() - 1});
    if (open.size() == 1 && kind == "VTIMEZONE") zones.back().push_back(bytes);
  }
  if (!open.empty())
    throw InputErrorAt(file, open.back().line,
                       "the " + open.back().kind + " begun here has no END:" + open.back().kind);
  if (zones.empty()) throw InputErrorAt(file, 0, "no VCALENDAR: not an iCalendar file");

  // Then each entry on its own, fed to the parser line by line: a calendar of 100,000 entries
  // parsed as one tree keeps the parser's allocator busy, and its own line reader scans the
  // rest of the text again for every block of a long line.
  const IcalLibrary& ical = IcalLibrary::Get();
  const std::unique_ptr<icalparser, decltype(ical.parser_free)> parser(ical.parser_new(),
                                                                       ical.parser_free);
  std::string buffer;
  const auto feed = [&](std::string_view line) {
    buffer.assign(line);
    return ical.parser_add_line(parser.get(), buffer.data());
  };
  const auto feed_range = [&](Range r) {
    ContentLines part(text.substr(r.begin, r.end - r.begin));
    ContentLine pl;
    while (part.Next(pl)) feed(pl.text);
  };
  for (const Entry& e : entries) {
    feed("BEGIN:VCALENDAR");
    for (const Range& zone : zones[e.calendar]) feed_range(zone);
    feed_range(e.bytes);
    const Component cal(feed("END:VCALENDAR"));
    if (!cal) throw InputErrorAt(file, e.line, "an entry that the parser does not close");
    if (const std::string error = FirstError(ical, cal.get()); !error.empty())
      throw InputErrorAt(file, e.line, "an iCalendar error: " + error);
    // The calendar's time zones come first in it: the entry is the component after them.
    icalcomponent* entry = ical.first_component(cal.get(), ICAL_ANY_COMPONENT);
    while (entry && ical.component_isa(entry) == ICAL_VTIMEZONE_COMPONENT)
      entry = ical.next_component(cal.get(), ICAL_ANY_COMPONENT);
    if (entry) visit(entry, e.line);
  }
  return cuts;
}

}  // namespace tavotool
