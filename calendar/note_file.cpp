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

#include "calendar/key_scan.h"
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

// One open file number of the kit's table, closed on every way out.
class OpenNumber {
 public:
  OpenNumber(kit::Context& k, std::string_view name, kit::FileMode mode)
      : k_(k), n_(k.Files().FreeFileNumber()) {
    k_.Files().Open(n_, name, mode);
  }
  ~OpenNumber() {
    if (!closed_) {
      try {
        k_.Files().Close(n_);
      } catch (const kit::ServiceError&) {
        // Already leaving through another failure; that one is reported.
      }
    }
  }
  OpenNumber(const OpenNumber&) = delete;
  OpenNumber& operator=(const OpenNumber&) = delete;
  int operator*() const { return n_; }
  // On the good path the file is closed here, so that a failure to close is reported.
  void Close() {
    closed_ = true;
    k_.Files().Close(n_);
  }

 private:
  kit::Context& k_;
  int n_;
  bool closed_ = false;
};

bool Exists(kit::Context& k, std::string_view name) {
  return kit::FileExists(k, std::string(name));
}

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

NoteReader::NoteReader(kit::Context& k, std::string_view dos_name) : k_(k), name_(dos_name) {
  const auto path = k.Machine().Dos().HostPath(dos_name);
  std::error_code ec(ENOTDIR, std::generic_category());
  if (path) fd_ = kit::OpenRegular(*path, O_RDONLY, 0, ec);
  if (fd_ < 0) {
    k_.Fail(kit::ServiceError(ec == std::errc::no_such_file_or_directory
                                  ? kit::err::kFileNotFound
                                  : kit::err::kPathFileAccess,
                              name_ + ": " + ec.message()));
    eof_ = true;
  }
}

NoteReader::~NoteReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t NoteReader::ReadBlock(std::span<char> into) {
  if (eof_) return 0;
  ssize_t got;
  do got = ::read(fd_, into.data(), into.size());
  while (got < 0 && errno == EINTR);
  if (got <= 0) eof_ = true;
  if (got < 0) {
    const int error = errno;
    k_.Fail(kit::ServiceError(kit::err::kDeviceIo, name_ + ": " + std::strerror(error)));
    return 0;
  }
  return static_cast<std::size_t>(got);
}

bool NoteReader::Fill() {
  if (eof_) return false;
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  const std::size_t got = ReadBlock(std::span<char>(buffer_).subspan(old));
  buffer_.resize(old + got);
  return got > 0;
}

bool NoteReader::AtEnd() {
  if (pos_ >= buffer_.size() && !Fill()) return true;
  return AtTextEnd(buffer_, pos_);
}

std::string_view NoteReader::NextLine() {
  // Keep the whole line, and the line feed after its carriage return, in the buffer.
  std::size_t cr;
  while ((cr = buffer_.find(kCr, pos_)) == std::string::npos || cr + 1 >= buffer_.size())
    if (!Fill()) break;
  ++lines_read_;
  return TakeLine(buffer_, pos_);
}

bool NoteFileExists(kit::Context& k) {
  return Exists(k, kNoteFileName);
}

bool DateNearLineStart(kit::Context& k, std::string_view date_text) {
  static_assert(kHeaderKeyLength == kDateTextLength + 1);  // the date at character 1 or 2
  if (!NoteFileExists(k)) return false;
  NoteReader notes(k, kNoteFileName);
  KeyScan scan(date_text);
  for (;;) {
    const KeyScan::Result r = scan.Take(notes.ReadBlock(scan.Space()));
    if (r != KeyScan::Result::kGoOn) return r == KeyScan::Result::kFound;
  }
}

bool TodayHasNote(kit::Context& k) {
  return DateNearLineStart(k, kit::TodayText(k));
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
    k.Fail(kit::ServiceError(kit::err::kDeviceIo,
                             std::string(kNoteFileName) + ": " + std::strerror(error)));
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
  OpenNumber file(k, kNoteFileName, kit::FileMode::kAppend);
  // WriteText ends the last line itself.
  k.Files().WriteText(*file, std::string_view(note).substr(0, note.size() - 2));
  file.Close();
}

void MarkNoteForDeletion(kit::Context& k, long header_line, int count) {
  OpenNumber file(k, kMarkFileName, kit::FileMode::kAppend);
  k.Files().WriteQuoted(*file, {static_cast<double>(header_line), static_cast<double>(count)});
  file.Close();
}

void RewriteNoteFile(kit::Context& k) {
  // The kept lines go to TAVOCALE.TMP, which then replaces the note file (kit/files/replace.h):
  // a failure on the way leaves TAVOCALE.DAT as it was, with its rights and its symlink.
  OpenNumber marks(k, kMarkFileName, kit::FileMode::kInput);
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
  k.Files().WriteWholeFileInBlocks(kNoteFileName, next_block, kRewriteName);
  marks.Close();
  k.Files().Delete(kMarkFileName);
}

void TidyAfterInterruptedRewrite(kit::Context& k) {
  k.Files().RecoverReplace(kNoteFileName, kRewriteName);
  DropStaleDeletionList(k);  // it named lines of the file as it was then
}

void DropStaleDeletionList(kit::Context& k) {
  if (Exists(k, kMarkFileName)) k.Files().Delete(kMarkFileName);
}

}  // namespace calendar
