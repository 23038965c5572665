// SPDX-License-Identifier: MIT
// Property-by-property edits of one vCard or iCalendar file (see vdir_entry_text.h).
#include "tavotool/vdir_entry_text.h"

#include <sstream>

#include "kit/console/text.h"
#include "tavotool/ical_lines.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

// Splits an entry into logical lines that keep their raw bytes, folds and line ends included, so
// Text() gives untouched lines back exactly as read. The constructor marks the lines directly
// within the first matching component, and Find(), Put() and RemoveAll() work on those alone.
// Lookups unfold a copy each time; Set() replaces the raw text. Positions index lines_, so
// Remove() shifts those after it.
std::string Unfolded(std::string_view raw) {
  std::string out;
  std::size_t pos = 0;
  while (pos < raw.size()) {
    std::size_t end = raw.find('\n', pos);
    std::string_view piece = raw.substr(pos, end == std::string_view::npos ? raw.npos : end - pos);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (pos > 0 && !piece.empty()) piece.remove_prefix(1);  // the continuation's blank
    out.append(piece);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return out;
}

// The name of a content line: before its first ';' or ':', without a group, upper case.
std::string NameOf(std::string_view line) {
  // Stopping here first keeps dots in parameters or value out of the group search:
  // "item1.tel;X=a.b:5" gives "TEL".
  const std::size_t stop = line.find_first_of(";:");
  std::string_view name = line.substr(0, stop);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The colon that ends the name and parameters: the first one outside quotes.
std::size_t ColonOf(std::string_view line) {
  // In X;P="a:b":c the colon at 6 is quoted, so the result is 9.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

}  // namespace

EntryText::EntryText(std::string_view text, const std::vector<std::string_view>& components) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view physical = text.substr(pos, end - pos);
    // The first line alone decides the line end that Set() writes.
    if (pos == 0 && physical.size() >= 2 && physical[physical.size() - 2] != '\r') eol_ = "\n";
    if (!lines_.empty() && (physical.front() == ' ' || physical.front() == '\t'))
      lines_.back().raw.append(physical);
    else
      lines_.push_back({std::string(physical)});
    pos = end;
  }
  // Only the first matching component's own lines, at its depth.
  int depth = 0, target = -1;
  bool done = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string line = Unfolded(lines_[i].raw);
    const std::string name = NameOf(line);
    const std::size_t colon = ColonOf(line);
    const std::string value =
        colon == std::string::npos ? "" : kit::TrimRight(line.substr(colon + 1));
    if (name == "BEGIN") {
      ++depth;
      // With VCALENDAR at depth 1 and a wanted VEVENT at 2, target is 2; a VALARM nested in it is
      // at 3, so its lines stay unmarked. `done` keeps later matches out.
      if (target < 0 && !done)
        for (std::string_view c : components)
          if (IEquals(value, c)) target = depth;
    } else if (name == "END") {
      // Compared before the decrement, because BEGIN raised the depth before target took it.
      if (depth == target) {
        end_ = i;
        target = -1;
        done = true;
      }
      --depth;
    } else {
      lines_[i].inside = depth == target;
    }
  }
}

// `name` must be in upper case: NameOf() raises the line's name and the comparison is exact.
std::optional<std::size_t> EntryText::Find(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].inside && NameOf(Unfolded(lines_[i].raw)) == name) return i;
  return std::nullopt;
}

std::string EntryText::Value(std::size_t at) const {
  std::string line = Unfolded(lines_[at].raw);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const std::size_t colon = ColonOf(line);
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

// Without a colon this is the whole line.
std::string EntryText::Head(std::size_t at) const {
  const std::string line = Unfolded(lines_[at].raw);
  return line.substr(0, ColonOf(line));
}

void EntryText::Set(std::size_t at, std::string_view line) {
  std::ostringstream out;
  WriteContentLine(out, line);
  std::string raw = out.str();
  if (eol_ == "\n") {
    std::string lf;
    for (char c : raw)
      if (c != '\r') lf += c;
    raw = lf;
  }
  lines_[at].raw = raw;
}

void EntryText::Remove(std::size_t at) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  // Keeps end_ on the component's END line, where Put() inserts.
  if (end_ > at) --end_;
}

void EntryText::Put(std::string_view name, std::string_view line) {
  if (const auto at = Find(name)) return Set(*at, line);
  // Goes in just before END, marked as inside so that Find() sees it. With end_ at 5, the new line
  // is 5, END moves to 6 and end_ follows.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end_), Line{{}, true});
  Set(end_++, line);
}

// Searches afresh after each removal, since the indexes have moved.
void EntryText::RemoveAll(std::string_view name) {
  while (const auto at = Find(name)) Remove(*at);
}

std::string EntryText::Text() const {
  std::string text;
  for (const Line& l : lines_) text += l.raw;
  return text;
}

}  // namespace tavotool
