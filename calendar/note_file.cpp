// SPDX-License-Identifier: MIT
// The note file's format, its reader, appending and marking notes, and the rewrite that
// deletes the marked ones.
#include "calendar/note_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "calendar/dates.h"
#include "calendar/key_scan.h"
#include "calendar/note_walk.h"
#include "kit/console/numbers.h"
#include "kit/console/system.h"
#include "kit/context/context.h"
#include "kit/dosfile/dosfile.h"
#include "kit/files/positioned_io.h"
#include "kit/files/regular_file.h"

namespace calendar {
namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr char kCr = '\r';
bool Exists(kit::Context& k, std::string_view name) {
  return kit::FileExists(k, std::string(name));
}

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

NoteReader::NoteReader(kit::Context& k, std::string_view dos_name, std::uint64_t place)
    : files_(k.Files()), file_(files_, dos_name, kit::FileMode::kInput), place_(place) {
  if (place > 0 && files_.IsOpen(*file_)) files_.SeekInput(*file_, place);
}

bool NoteReader::Fill() {
  if (!files_.IsOpen(*file_)) return false;
  buffer_.erase(0, pos_);
  place_ += pos_;
  pos_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  const std::size_t got = files_.ReadBlock(*file_, std::span<char>(buffer_).subspan(old));
  buffer_.resize(old + got);
  return got > 0;
}

std::size_t NoteReader::ReadBlock(std::span<char> into) {
  return files_.ReadBlock(*file_, into);
}

// A file that could not be opened was reported then, and reads as empty.
bool NoteReader::AtEnd() {
  if (pos_ >= buffer_.size() && !Fill()) return true;
  return AtTextEnd(buffer_, pos_);
}

std::string_view NoteReader::NextLine() {
  if (!files_.IsOpen(*file_)) return {};
  ++lines_read_;
  // The whole line, and the byte after its carriage return (its line feed, if any), in first;
  // what was searched is not searched again after more came.
  for (std::size_t from = pos_;;) {
    const std::size_t cr = buffer_.find(kCr, from);
    if (cr != std::string::npos && cr + 1 < buffer_.size())
      return TakeLineEndingAt(buffer_, pos_, cr);
    const std::size_t searched = std::min(cr, buffer_.size()) - pos_;
    if (!Fill()) return TakeLineEndingAt(buffer_, pos_, buffer_.find(kCr, pos_ + searched));
    from = pos_ + searched;
  }
}

bool NoteFileExists(kit::Context& k) {
  return Exists(k, kNoteFileName);
}

std::optional<NoteDates::Stamp> NoteDates::StampOf(kit::Context& k) {
  const auto path = k.Machine().Dos().HostPath(kNoteFileName);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  return Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool NoteDates::Scan(kit::Context& k) {
  static_assert(kHeaderKeyLength == kDateTextLength + 1);  // the date at character 1 or 2
  if (!NoteFileExists(k)) return false;
  // Taken before the read: a change made during it changes the stamp again.
  const std::optional<Stamp> now = StampOf(k);
  if (!now || now != scanned_) {
    scanned_.reset();
    dates_.Clear();
    NoteReader notes(k, kNoteFileName);
    KeyScan scan(dates_);
    while (scan.Take(notes.ReadBlock(scan.Space()))) {
    }
    scanned_ = now;
  }
  return true;
}

bool NoteDates::NearLineStart(kit::Context& k, std::string_view date_text) {
  const auto date = ParseDateText(date_text);
  return date && Scan(k) && dates_.NearLineStart(*date);
}

std::optional<DateIndex::Span> NoteDates::Headers(kit::Context& k, std::string_view date_text) {
  const auto date = ParseDateText(date_text);
  if (!date || !Scan(k)) return std::nullopt;
  return dates_.HeaderLike(*date);
}

bool NoteDates::Today(kit::Context& k) {
  return NearLineStart(k, kit::TodayText(k));
}

WalkStart WalkStartBefore(kit::Context& k, std::uint64_t place) {
  // A walk from a line knows where it is once a note of 99 lines could have ended there, and
  // the next note has been passed: 16 KiB back holds that many long lines and a few notes. Text
  // that keeps it from knowing sends it further back.
  for (std::uint64_t back = 16 * 1024; back < place; back *= 16) {
    NoteReader notes(k, kNoteFileName, place - back);
    notes.NextLine();  // the rest of the line it started in
    WalkStates states = WalkStates::Any();
    while (notes.Place() <= place && !notes.AtEnd()) {
      if (const auto known = states.Known()) return {notes.Place(), *known};
      states.Pass(notes.NextLine());
    }
  }
  return {0, 0};
}

// ---- writing ---------------------------------------------------------------------------------

namespace {

// Readers stop at a Ctrl-Z, which DOS editors and COPY /A leave at the end, and a last line
// without its line end would take the header in: the Ctrl-Zs go, and the line end that the note
// must be written after comes back. Only the file's end is read.
std::string PrepareNoteFileEnd(kit::Context& k) {
  const auto path = k.Machine().Dos().HostPath(kNoteFileName);
  if (!path) return {};  // a missing file is created by the append, which reports the rest
  std::error_code opened;
  const int fd = kit::OpenRegular(*path, O_RDWR | O_CLOEXEC, 0, opened);
  if (fd < 0) return {};  // likewise, and what is in its place is refused there
  const auto fail = [&](int error) {
    ::close(fd);
    k.Fail(kit::FileError(error, std::string(kNoteFileName)));
    return std::string();
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::string tail;
  AppendPoint point{0, {}};
  for (std::uint64_t want = 4096;; want *= 16) {
    tail.resize(static_cast<std::size_t>(std::min(want, size)));
    const ssize_t got = kit::ReadAt(fd, tail.data(), tail.size(), size - tail.size());
    if (got != static_cast<ssize_t>(tail.size())) return fail(got < 0 ? errno : EIO);
    point = AppendPointOf(tail);
    if (tail.size() == size || tail.size() - point.cut >= 2) break;
  }
  if (point.cut > 0 && ::ftruncate(fd, static_cast<off_t>(size - point.cut)) != 0)
    return fail(errno);
  ::close(fd);
  return std::string(point.add);
}

}  // namespace

void AppendNote(kit::Context& k, std::string_view date_text, std::span<const std::string> lines) {
  const std::string note = PrepareNoteFileEnd(k) + FormatNote(date_text, lines);
  // One write for the whole note, which the file table cuts back if it fails part way.
  const kit::HistoryOperation posting(k.Files(), "post");
  kit::OpenedFile file(k.Files(), kNoteFileName, kit::FileMode::kAppend);
  // WriteText ends the last line itself.
  k.Files().WriteText(*file, std::string_view(note).substr(0, note.size() - 2));
  file.Close();
}

void MarkNoteForDeletion(kit::Context& k, long header_line, int count) {
  kit::OpenedFile file(k.Files(), kMarkFileName, kit::FileMode::kAppend);
  k.Files().WriteText(
      *file, kit::QuotedLine({static_cast<double>(header_line), static_cast<double>(count)}));
  file.Close();
}

void RewriteNoteFile(kit::Context& k) {
  // The kept lines go to TAVOCALE.TMP, which then replaces the note file (kit/files/replace.h):
  // a failure on the way leaves TAVOCALE.DAT as it was, with its rights and its symlink.
  kit::OpenedFile marks(k.Files(), kMarkFileName, kit::FileMode::kInput);
  NoteReader notes(k, kNoteFileName);
  long h = 0;
  int n = 0;
  bool pair = false;
  const auto next_pair = [&] {
    pair = !k.Files().EndOfFile(*marks);
    if (!pair) return;
    const std::vector<std::string> items = k.Files().ReadItems(*marks, 2);
    // A policy that goes on after a failed read leaves a short pair: it ends the list.
    pair = items.size() == 2;
    if (!pair) return;
    h = kit::RoundHalfEven(kit::NumberValue(items[0]));
    n = static_cast<int>(kit::RoundHalfEven(kit::NumberValue(items[1])));
  };
  next_pair();
  std::string block;
  block.reserve(kBlock + 512);
  // Each block ends its last line, as every kept line ends in carriage return and line feed.
  const auto next_block = [&]() -> std::string_view {
    block.clear();
    while (block.size() < kBlock && !notes.AtEnd()) {
      const std::string_view line = notes.NextLine();
      const long c = notes.LinesRead();
      // A stale pair, or one that no longer points at its note's header, deletes nothing.
      while (pair && h < c) next_pair();
      if (pair && h == c && IsNoteHeader(line) && HeaderCount(line) == n) {
        for (int i = 0; i < n && !notes.AtEnd(); ++i) notes.NextLine();
        next_pair();
        continue;
      }
      block.append(line).append("\r\n");
    }
    return block;
  };
  {
    const kit::HistoryOperation deleting(k.Files(), "delete notes");
    k.Files().WriteWholeFileInBlocks(kNoteFileName, next_block, kRewriteName);
  }
  marks.Close();
  k.Files().Delete(kMarkFileName);
}

void TidyAfterInterruptedRewrite(kit::Context& k) {
  k.Files().RecoverAtStart(kNoteFileName, kRewriteName);
  DropStaleDeletionList(k);  // it named lines of the file as it was then
}

void DropStaleDeletionList(kit::Context& k) {
  if (Exists(k, kMarkFileName)) k.Files().Delete(kMarkFileName);
}

}  // namespace calendar
