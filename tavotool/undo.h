// SPDX-License-Identifier: MIT
#pragma once
// What undoing one entry of a history journal means, worked out on the file's bytes alone: which
// kind of change the entry records, and the file as it was before it, given the file as it left
// it. `tavotool restore` checks and reconstructs with this, then writes through the kit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/journal.h"

namespace tavotool {

// How a data file is laid out, as far as an undo needs to know.
struct FileShape {
  std::size_t record = 0;  // the record length of a random-access file; 0 for a text file
  // Bytes of each record that follow from the others (the register's running balance): they
  // are worked out again after a restore, so no comparison looks at them.
  std::size_t derived_at = 0, derived_size = 0;
};

enum class Undo {
  kWriteBack,   // a change: `before` goes back where `after` is
  kTakeOut,     // an insert or an append: `after` goes
  kPutBack,     // a record deleted: `before` goes back in at its place
  kAppendBack,  // an end cut off (the checkbook's compaction): `before` goes back after the end
  kWholeFile,   // a whole-file replace: the old file comes back (none, when it was empty)
  kFileBack,    // a file deleted whole: it comes back, while no file of its name is there
};

// The kind of change `e` records; none for an entry whose kind cannot be told from it.
std::optional<Undo> UndoOf(const kit::JournalEntry& e, const FileShape& shape);

// The file (none: no file) as it was before `e`, from the file as `e` left it; or, in `refusal`,
// why the bytes there are not what `e` left, said of the file ("no longer holds ...").
struct Undone {
  std::optional<std::string> file;
  std::string refusal;  // empty when the entry fits
};
Undone UndoBytes(const kit::JournalEntry& e, Undo how, const FileShape& shape,
                 const std::optional<std::string>& file);

// A page entry that a saved page deleted, put back into the page as it is now, which changed
// since: `before` and `made` are the page before and after the save, `now` the page today. The
// save must have freed exactly one slot (an entry line became one with no title); the entry goes
// back into that slot while it is free, else into the first free one. None when the save was
// anything else or no slot is free; `slot` is the slot used, from 1.
std::optional<std::string> PageEntryBack(std::string_view before, std::string_view made,
                                         std::string_view now, int& slot);

// Whether two contents are the same, the derived bytes of their records aside; an empty file
// and none hold the same.
bool SameContent(const std::optional<std::string>& a, const std::optional<std::string>& b,
                 const FileShape& shape);

// Where a record-sized entry falls on whole records of `file_size` bytes: its record number
// from 1, or none when the entry or the file is not in whole records.
std::optional<long> RecordAt(std::uint64_t place, std::size_t bytes, std::size_t file_size,
                             const FileShape& shape);

}  // namespace tavotool
