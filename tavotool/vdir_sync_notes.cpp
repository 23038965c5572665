// SPDX-License-Identifier: MIT
// The note pad's side of a vdir sync: the notes of TAVOCALE.DAT and one all-day event per note.
#include <map>
#include <sstream>

#include "calendar/note_file.h"
#include "calendar/note_format.h"
#include "kit/files/file_table.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/import_report.h"
#include "tavotool/note_exchange.h"
#include "tavotool/text.h"
#include "tavotool/vdir_entry_text.h"
#include "tavotool/vdir_sync.h"

namespace tavotool {
namespace {

namespace fs = std::filesystem;

// The length of the times an import puts before a timed event's first line, "10:00 " or
// "10:00-11:00 "; 0 when the line does not start with them.
std::size_t TimesPrefixLength(std::string_view line) {
  const auto clock = [&](std::size_t at) {
    const auto digit = [&](std::size_t i) {
      return i < line.size() && line[i] >= '0' && line[i] <= '9';
    };
    return digit(at) && digit(at + 1) && at + 2 < line.size() && line[at + 2] == ':' &&
           digit(at + 3) && digit(at + 4);
  };
  if (!clock(0)) return 0;
  std::size_t end = 5;
  if (end < line.size() && line[end] == '-' && clock(end + 1)) end += 6;
  return end < line.size() && line[end] == ' ' ? end + 1 : 0;
}

calendar::Note NoteOf(const std::string& entry) {
  std::vector<calendar::Note> notes = calendar::ParseNotes(entry);
  return notes.empty() ? calendar::Note{} : std::move(notes.front());
}

// Where each note of the file lies: from its header to the line after its last text line.
struct Span {
  std::size_t from, to;
};

class NoteData : public SyncedData {
 public:
  explicit NoteData(const fs::path& data)
      : dos_(data), path_(dos_.HostPath(calendar::kNoteFileName)) {}

  std::string_view Name() const override { return calendar::kNoteFileName; }
  std::string_view Extension() const override { return ".ics"; }
  fs::path DataFile() const override { return path_; }

  std::vector<std::string> Entries() override {
    bytes_ = ReadWholeFile(path_, true);
    std::vector<std::size_t> starts{0};  // of each line, from line 1
    for (std::size_t pos = 0; !calendar::AtTextEnd(bytes_, pos);) {
      calendar::TakeLine(bytes_, pos);
      starts.push_back(pos);
    }
    std::vector<std::string> entries;
    spans_.clear();
    calendar::ForEachNote(bytes_, [&](calendar::Note& n) {
      const auto line = static_cast<std::size_t>(n.header_line);
      const std::size_t last = std::min(line + n.lines.size(), starts.size() - 1);
      spans_.push_back({starts[line - 1], starts[last]});
      entries.push_back(calendar::FormatNote(n.date, n.lines));
    });
    return entries;
  }

  std::size_t KeyLength() const override { return calendar::kHeaderKeyLength; }

  std::string Describe(const std::string& entry) const override {
    const calendar::Note n = NoteOf(entry);
    return n.date + " \"" + Printable(FromCp437(n.lines.empty() ? "" : n.lines.front())) + "\"";
  }

  std::string NewFile(const std::string& entry, const std::string& uid) const override {
    return NoteCalendar(NoteOf(entry), uid);
  }

  // The note's text goes into SUMMARY and DESCRIPTION as an export writes them (a LOCATION,
  // which an import made a line of its own, is then part of the text); its date into DTSTART
  // and DTEND only when it moved, so a timed event keeps its times. The times an import put
  // before the first line are taken off again.
  std::string Fitted(const std::string& entry, const std::string& text,
                     const std::string& file) const override {
    ImportReport quiet(false);
    const std::vector<std::string> was = FitNotes(text, file, quiet);
    const calendar::Note old = NoteOf(was.empty() ? std::string() : was.front());
    calendar::Note now = NoteOf(entry);
    EntryText event(text, {"VEVENT", "VJOURNAL"});
    if (old.lines != now.lines) {
      const std::size_t prefix = old.lines.empty() ? 0 : TimesPrefixLength(old.lines.front());
      if (prefix > 0 && !now.lines.empty() &&
          now.lines.front().compare(0, prefix, old.lines.front(), 0, prefix) == 0)
        now.lines.front().erase(0, prefix);
      const EntryText ours(Ours(now), {"VEVENT"});
      event.RemoveAll("LOCATION");
      for (std::string_view name : {"SUMMARY", "DESCRIPTION", "X-TAVORILO-EMPTY-NOTE"}) {
        if (const auto at = ours.Find(name))
          event.Put(name, ours.Head(*at) + ":" + ours.Value(*at));
        else
          event.RemoveAll(name);
      }
    }
    if (old.date != now.date) {
      const EntryText ours(Ours(now), {"VEVENT"});
      const bool journal = !event.Find("DTEND") && !event.Find("DURATION");
      for (std::string_view name : {"DTSTART", "DTEND"})
        if (const auto at = ours.Find(name); at && !(journal && name == "DTEND"))
          event.Put(name, ours.Head(*at) + ":" + ours.Value(*at));
      event.RemoveAll("DURATION");
      event.RemoveAll("RRULE");
      event.RemoveAll("RDATE");
    }
    return event.Text();
  }

  std::string WithUid(const std::string& text, const std::string& uid) const override {
    EntryText event(text, {"VEVENT", "VJOURNAL"});
    event.Put("UID", "UID:" + uid);
    return event.Text();
  }

  std::optional<std::string> Read(const std::string& text, const std::string& file,
                                  ImportReport& report) const override {
    const std::vector<std::string> notes = FitNotes(text, file, report);
    if (notes.empty()) return std::nullopt;
    if (notes.size() > 1)
      report.Remark(1, "an entry of " + std::to_string(notes.size()) +
                           " notes (several days or entries): the first one is synced");
    return notes.front();
  }

  // The notes are lines of one text file: the changes are made in it and it is replaced whole
  // once, through the note pad's own rewrite and its work file; every other line stays.
  void Apply(const std::vector<EntryChange>& changes) override {
    std::map<std::size_t, const EntryChange*> in_place;
    std::string added;
    for (const EntryChange& c : changes)
      if (c.kind == EntryChange::kAdd)
        added += c.bytes;
      else
        in_place[c.index] = &c;
    std::string text;
    std::size_t pos = 0;
    for (const auto& [index, c] : in_place) {
      const Span s = spans_[index];
      text.append(bytes_, pos, s.from - pos);
      if (c->kind == EntryChange::kReplace) text += c->bytes;
      pos = s.to;
    }
    text.append(bytes_, pos);
    if (!added.empty()) {
      calendar::CompleteForAppend(text);
      text += added;
    }
    // One entry of the history, the note file as it was.
    kit::FileTable& files = dos_.K().Files();
    files.RecordHistoryAs("tavotool");
    const kit::HistoryOperation syncing(files, "sync");
    files.WriteWholeFile(calendar::kNoteFileName, text, calendar::kRewriteName);
  }

 private:
  static std::string Ours(const calendar::Note& n) {
    std::ostringstream out;
    WriteNoteEntry(out, n, "x", NoteForm::kEvent, "19700101T000000Z");
    return out.str();
  }

  DosSession dos_;
  fs::path path_;
  std::string bytes_;
  std::vector<Span> spans_;
};

}  // namespace

void SyncNotes(const fs::path& data_dir, const fs::path& dir, bool dry_run, std::ostream& out) {
  NoteData data(data_dir);
  SyncWithVdir(data, data_dir, dir, dry_run, out);
}

}  // namespace tavotool
