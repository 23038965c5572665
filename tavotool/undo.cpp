// SPDX-License-Identifier: MIT
// Undoing a journal entry on a file's bytes (see undo.h).
#include "tavotool/undo.h"

#include <algorithm>
#include <set>

namespace tavotool {
namespace {

// The operations the programs name that replace their file whole (docs/history.md).
const std::set<std::string, std::less<>> kWholeFileOperations{
    "replace",      "sort",      "convert",  "modem settings", "categories",
    "delete notes", "save page", "password", "import"};

bool Derived(std::uint64_t at, const FileShape& s) {
  if (s.record == 0 || s.derived_size == 0) return false;
  const std::uint64_t in = at % s.record;
  return in >= s.derived_at && in < s.derived_at + s.derived_size;
}

// `a`, found at byte `at` of a file, is `b`, the derived bytes aside.
bool SameBytes(std::string_view a, std::string_view b, std::uint64_t at, const FileShape& s) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !Derived(at + i, s)) return false;
  return true;
}

// `expected` is what the file holds at `place`.
bool Holds(const std::string& file, std::uint64_t place, std::string_view expected,
           const FileShape& s) {
  return place <= file.size() && expected.size() <= file.size() - place &&
         SameBytes(std::string_view(file).substr(place, expected.size()), expected, place, s);
}

// The lines of a page file, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

// A slot line with no title: the page editor's free slot.
bool FreeSlot(std::string_view line) {
  return line.starts_with("\"\",");
}

}  // namespace

std::optional<std::string> PageEntryBack(std::string_view before, std::string_view made,
                                         std::string_view now, int& slot) {
  const std::vector<std::string_view> was = Lines(before), freed = Lines(made), is = Lines(now);
  if (was.size() != freed.size() || is.size() != freed.size()) return std::nullopt;
  std::size_t changed = 0;
  for (std::size_t i = 1; i < was.size(); ++i)
    if (was[i] != freed[i]) {
      if (changed != 0) return std::nullopt;
      changed = i;
    }
  if (changed == 0 || FreeSlot(was[changed]) || !FreeSlot(freed[changed])) return std::nullopt;
  std::size_t into = FreeSlot(is[changed]) ? changed : 0;
  for (std::size_t i = 1; into == 0 && i < is.size(); ++i)
    if (FreeSlot(is[i])) into = i;
  if (into == 0) return std::nullopt;
  std::string page;
  for (std::size_t i = 0; i < is.size(); ++i) page += i == into ? was[changed] : is[i];
  slot = static_cast<int>(into);
  return page;
}

std::optional<Undo> UndoOf(const kit::JournalEntry& e, const FileShape& shape) {
  const bool before = !e.before.empty(), after = !e.after.empty();
  if (before && after) return Undo::kWriteBack;
  if (after) return Undo::kTakeOut;
  if (e.operation == "delete file" || e.operation == "delete page") return Undo::kFileBack;
  if (e.operation == "compaction") return Undo::kAppendBack;
  if (!before || kWholeFileOperations.contains(e.operation)) return Undo::kWholeFile;
  // A record's delete, under the primitive's name or a tool's (a sync, a restore); the same
  // kind of entry at the start of a text file is the file whole.
  if (shape.record != 0 && e.before.size() == shape.record && e.place % shape.record == 0)
    return Undo::kPutBack;
  if (e.place == 0) return Undo::kWholeFile;
  return std::nullopt;
}

Undone UndoBytes(const kit::JournalEntry& e, Undo how, const FileShape& shape,
                 const std::optional<std::string>& file) {
  const std::string at = " at byte " + std::to_string(e.place);
  switch (how) {
    case Undo::kWriteBack:
    case Undo::kTakeOut: {
      if (!file || !Holds(*file, e.place, e.after, shape))
        return {{}, "no longer holds what that change wrote" + at};
      std::string bytes = *file;
      bytes.replace(e.place, e.after.size(), how == Undo::kWriteBack ? e.before : "");
      return {bytes, {}};
    }
    case Undo::kPutBack: {
      std::string bytes = file.value_or("");
      // A record that can no longer go back where it was (records after it went since) is
      // added at the end.
      const std::size_t place = std::min<std::uint64_t>(e.place, bytes.size());
      if (shape.record == 0 || bytes.size() % shape.record != 0)
        return {{}, "is no longer in whole records up to byte " + std::to_string(e.place)};
      bytes.insert(place, e.before);
      return {bytes, {}};
    }
    case Undo::kAppendBack:
      if (!file || file->size() != e.place) return {{}, "no longer ends where the cut was" + at};
      return {*file + e.before, {}};
    case Undo::kWholeFile:
      if (e.before.empty()) return {std::nullopt, {}};
      return {e.before, {}};
    case Undo::kFileBack:
      if (file) return {{}, "is there again"};
      return {e.before, {}};
  }
  return {{}, "unknown"};
}

bool SameContent(const std::optional<std::string>& a, const std::optional<std::string>& b,
                 const FileShape& shape) {
  return SameBytes(a.value_or(""), b.value_or(""), 0, shape);
}

std::optional<long> RecordAt(std::uint64_t place, std::size_t bytes, std::size_t file_size,
                             const FileShape& shape) {
  if (shape.record == 0 || bytes != shape.record || place % shape.record != 0 ||
      file_size % shape.record != 0)
    return std::nullopt;
  return static_cast<long>(place / shape.record) + 1;
}

}  // namespace tavotool
