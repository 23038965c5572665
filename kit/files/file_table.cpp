// SPDX-License-Identifier: MIT
#include "kit/files/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "kit/files/history_store.h"
#include "kit/files/journal.h"
#include "kit/files/move_file.h"
#include "kit/files/positioned_io.h"
#include "kit/files/records.h"
#include "kit/files/regular_file.h"
#include "pc/machine.h"

namespace kit {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kZoneWidth = 14;
constexpr std::uint8_t kCr = 13, kLf = 10;

// `bytes` as one record of `length`: cut, or filled up with zero bytes in `padded` (so only a
// short record is copied).
std::string_view WholeRecord(std::string_view bytes, int length, std::string& padded) {
  const auto size = static_cast<std::size_t>(length);
  if (bytes.size() >= size) return bytes.substr(0, size);
  padded.assign(bytes);
  padded.resize(size, '\0');
  return padded;
}

// Through the machine's drive map; none for an unknown drive or a climb above a drive's root.
std::optional<std::filesystem::path> HostPath(pc::Machine& machine, std::string_view dos_name) {
  return machine.Dos().HostPath(dos_name);
}

// The whole of the regular file at `path` into `bytes`.
std::error_code ReadRegularFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code ec;
  const int fd = OpenRegular(path, O_RDONLY, 0, ec);
  if (fd < 0) return ec;
  // Straight into the result, sized by the file's length, in as few reads as the kernel allows;
  // a small read at that length tells whether the file has grown meanwhile, without making the
  // result larger than the file.
  struct stat st {};
  bytes.assign(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0,
               '\0');
  std::size_t size = 0;
  for (;;) {
    char more[kChunk];
    const bool at_length = size == bytes.size();
    const ssize_t got = at_length ? ::read(fd, more, sizeof more)
                                  : ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ec = {errno, std::generic_category()};
      break;
    }
    if (got == 0) break;
    if (at_length) bytes.append(more, static_cast<std::size_t>(got));
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(size);
  return ec;
}

// What a replace is about to replace: empty for a file that is not there yet.
std::error_code ReadOldContent(const std::filesystem::path& path, std::string& bytes) {
  const std::error_code ec = ReadRegularFile(path, bytes);
  if (ec == std::errc::no_such_file_or_directory) return {};
  return ec;
}

}  // namespace

FileTable::~FileTable() {
  // Leaving without closing keeps what was written, as DOS did at the end of a program.
  for (auto& [n, f] : files_) {
    if (f.mode != FileMode::kOutput)
      ::close(f.fd);
    else if (!f.write_failed)
      (void)f.replace.Commit();
  }
}

void FileTable::Fail(int code, const std::string& what) {
  fail_(ServiceError(code, what));
}

void FileTable::FailErrno(int error, const std::string& name) {
  fail_(FileError(error, name));
}

void FileTable::FailErrno(std::error_code ec, const std::string& name) {
  fail_(FileError(ec, name));
}

int FileTable::FreeFileNumber() const {
  int n = 1;
  while (files_.contains(n)) ++n;
  return n;
}

void FileTable::Open(int n, std::string_view dos_name, FileMode mode, int record_length) {
  const std::string name(dos_name);
  if (n < 1 || n > 255) return Fail(err::kBadFileNumber, "Bad file number");
  if (files_.contains(n)) return Fail(err::kFileAlreadyOpen, "File already open: " + name);
  if (name.empty()) return Fail(err::kBadFileName, "Bad file name");
  OpenFile f;
  f.mode = mode;
  const auto path = HostPath(machine_, name);
  if (!path) return FailErrno(ENOTDIR, name);
  f.path = *path;
  f.record_length = record_length > 0 ? record_length : 128;
  for (const auto& [other_n, other] : files_)
    if (other.path == f.path && (mode != FileMode::kInput || other.mode != FileMode::kInput))
      return Fail(err::kFileAlreadyOpen, "File already open: " + name);
  std::error_code ec;
  switch (mode) {
    case FileMode::kInput:
      f.fd = OpenRegular(f.path, O_RDONLY, 0, ec);
      break;
    case FileMode::kAppend:
      f.fd = OpenRegular(f.path, O_WRONLY | O_APPEND | O_CREAT, 0644, ec);
      break;
    case FileMode::kRandom:
      f.fd = OpenRegular(f.path, O_RDWR | O_CREAT, 0644, ec);
      break;
    case FileMode::kOutput:
      // The old file is checked here as opening it would have checked it.
      ec = f.replace.Begin(f.path);
      f.fd = f.replace.Fd();
      break;
  }
  if (f.fd < 0) return FailErrno(ec, name);
  files_.emplace(n, std::move(f));
}

void FileTable::Commit(OpenFile& f) {
  // After a failed write the failure was reported when it happened; the old file stays.
  if (f.write_failed) return f.replace.Abandon();
  if (!history_program_.empty()) {
    std::string before;
    if (const std::error_code ec = ReadOldContent(f.replace.Final(), before)) {
      f.replace.Abandon();
      return FailErrno(ec, f.path.filename().string());
    }
    if (!Record(f.replace.Final(), "replace", 0, std::move(before), {})) return f.replace.Abandon();
  }
  if (const std::error_code ec = f.replace.Commit()) FailErrno(ec, f.path.filename().string());
}

void FileTable::Close(int n) {
  auto it = files_.find(n);
  if (it == files_.end()) return;
  OpenFile f = std::move(it->second);
  files_.erase(it);
  if (f.mode == FileMode::kOutput)
    Commit(f);
  else
    ::close(f.fd);
}

void FileTable::CloseAll() {
  while (!files_.empty()) Close(files_.begin()->first);
}

FileTable::OpenFile* FileTable::Find(int n, bool want_random) {
  auto it = files_.find(n);
  if (it == files_.end()) {
    Fail(err::kBadFileNumber, "Bad file number");
    return nullptr;
  }
  if ((it->second.mode == FileMode::kRandom) != want_random) {
    Fail(err::kBadFileMode, "Bad file mode");
    return nullptr;
  }
  return &it->second;
}

// ---- sequential text ------------------------------------------------------------------------

bool FileTable::Fill(OpenFile& f) {
  if (f.at_end) return false;
  f.buffer.erase(0, f.buffer_pos);
  f.buffer_pos = 0;
  const std::size_t old = f.buffer.size();
  f.buffer.resize(old + kChunk);
  ssize_t got;
  do got = ::read(f.fd, f.buffer.data() + old, kChunk);
  while (got < 0 && errno == EINTR);
  const int error = errno;
  f.buffer.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got <= 0) f.at_end = true;
  // A failed read is no end of file: it is reported as what it is.
  if (got < 0) {
    f.read_failed = true;
    FailErrno(error, f.path.filename().string());
  }
  return got > 0;
}

bool FileTable::PastEnd(OpenFile& f) {
  if (PeekByte(f) >= 0) return false;
  if (!f.read_failed)
    Fail(err::kInputPastEnd, "Input past end of file: " + f.path.filename().string());
  return true;
}

int FileTable::PeekByte(OpenFile& f) {
  if (f.buffer_pos >= f.buffer.size() && !Fill(f)) return -1;
  return static_cast<unsigned char>(f.buffer[f.buffer_pos]);
}

std::string FileTable::ReadItem(int n) {
  std::vector<std::string> items = ReadItems(n, 1);
  return items.empty() ? std::string() : items.front();
}

std::vector<std::string> FileTable::ReadItems(int n, int count) {
  std::vector<std::string> items;
  OpenFile* f = FindInput(n);
  if (!f) return items;
  for (int i = 0; i < count; ++i) {
    while (PeekByte(*f) == ' ') ++f->buffer_pos;
    if (PastEnd(*f)) return items;
    std::string item;
    bool quoted = false;
    if (PeekByte(*f) == '"') {
      quoted = true;
      ++f->buffer_pos;
      for (int c; (c = PeekByte(*f)) >= 0 && c != '"';) {
        item += static_cast<char>(c);
        ++f->buffer_pos;
      }
      if (PeekByte(*f) == '"') ++f->buffer_pos;
    }
    // Up to the comma or the line's end; text after a closing quote is skipped. A line feed on
    // its own ends a line too, as in a file edited on the host.
    for (int c; (c = PeekByte(*f)) >= 0 && c != ',' && c != kCr && c != kLf;) {
      if (!quoted) item += static_cast<char>(c);
      ++f->buffer_pos;
    }
    const int end = PeekByte(*f);
    if (end >= 0) ++f->buffer_pos;
    if (end == kCr && PeekByte(*f) == kLf) ++f->buffer_pos;
    items.push_back(std::move(item));
  }
  return items;
}

FileTable::OpenFile* FileTable::FindInput(int n) {
  OpenFile* f = Find(n, false);
  if (f && f->mode != FileMode::kInput) {
    Fail(err::kBadFileMode, "Bad file mode");
    return nullptr;
  }
  return f;
}

std::string FileTable::ReadWholeLine(int n) {
  OpenFile* f = FindInput(n);
  if (!f || PastEnd(*f)) return {};
  return std::string(ReadLine(n));
}

std::string_view FileTable::ReadLine(int n) {
  OpenFile* f = FindInput(n);
  if (!f) return {};
  // The whole line, and the line feed after its carriage return, into the buffer first.
  const auto find_cr = [&] { return f->buffer.find(static_cast<char>(kCr), f->buffer_pos); };
  std::size_t cr;
  while ((cr = find_cr()) == std::string::npos || cr + 1 >= f->buffer.size())
    if (!Fill(*f)) {
      cr = find_cr();  // the buffer may have moved
      break;
    }
  const std::size_t start = f->buffer_pos;
  if (cr == std::string::npos) {
    f->buffer_pos = f->buffer.size();
    return std::string_view(f->buffer).substr(start);
  }
  f->buffer_pos = cr + 1;
  if (f->buffer_pos < f->buffer.size() && f->buffer[f->buffer_pos] == static_cast<char>(kLf))
    ++f->buffer_pos;
  return std::string_view(f->buffer).substr(start, cr - start);
}

std::size_t FileTable::ReadBlock(int n, std::span<char> into) {
  OpenFile* f = FindInput(n);
  if (!f || into.empty()) return 0;
  if (f->buffer_pos < f->buffer.size()) {
    const std::size_t take = std::min(into.size(), f->buffer.size() - f->buffer_pos);
    std::copy_n(f->buffer.data() + f->buffer_pos, take, into.data());
    f->buffer_pos += take;
    return take;
  }
  if (f->at_end) return 0;
  ssize_t got;
  do got = ::read(f->fd, into.data(), into.size());
  while (got < 0 && errno == EINTR);
  if (got <= 0) f->at_end = true;
  if (got < 0) {
    f->read_failed = true;
    FailErrno(errno, f->path.filename().string());
    return 0;
  }
  return static_cast<std::size_t>(got);
}

void FileTable::SeekInput(int n, std::uint64_t place) {
  OpenFile* f = FindInput(n);
  if (!f) return;
  f->buffer.clear();
  f->buffer_pos = 0;
  f->at_end = false;
  if (::lseek(f->fd, static_cast<off_t>(place), SEEK_SET) < 0) {
    f->at_end = true;
    f->read_failed = true;
    FailErrno(errno, f->path.filename().string());
  }
}

void FileTable::WriteBytes(int n, OpenFile& f, std::string_view bytes) {
  (void)n;
  if (f.mode == FileMode::kInput) return Fail(err::kBadFileMode, "Bad file mode");
  // An append that stops part way is cut back, so a failed write leaves nothing of itself in
  // the file (a note's header never counts lines that are not there). An output file that failed
  // never replaces the old one.
  struct stat before {};
  const bool appending = f.mode == FileMode::kAppend && ::fstat(f.fd, &before) == 0;
  // What an append adds is recorded; an output file is recorded whole when it replaces the old.
  if (appending &&
      !Record(f.path, "append", static_cast<std::uint64_t>(before.st_size), {}, std::string(bytes)))
    return;
  if (const std::error_code ec = WriteAll(f.fd, bytes)) {
    f.write_failed = true;
    if (appending) (void)::ftruncate(f.fd, before.st_size);
    return FailErrno(ec, f.path.filename().string());
  }
  // The column counts from the last line end written, found once rather than byte by byte.
  const std::size_t end = bytes.find_last_of("\r\n");
  f.column = end == std::string_view::npos ? f.column + static_cast<int>(bytes.size())
                                           : static_cast<int>(bytes.size() - end - 1);
}

void FileTable::WriteText(int n, std::string_view text) {
  if (OpenFile* f = Find(n, false)) WriteBytes(n, *f, std::string(text) + "\r\n");
}

void FileTable::WriteZoned(int n, std::string_view text) {
  OpenFile* f = Find(n, false);
  if (!f) return;
  std::string out(text);
  const int column = f->column + static_cast<int>(out.size());
  out.append(static_cast<std::size_t>(kZoneWidth - column % kZoneWidth), ' ');
  WriteBytes(n, *f, out);
}

// ---- random access --------------------------------------------------------------------------

std::string FileTable::ReadRecord(int n, long record) {
  OpenFile* f = Find(n, true);
  if (!f) return {};
  if (record < 1) {
    Fail(err::kBadRecordNumber, "Bad record number");
    return {};
  }
  std::string bytes(static_cast<std::size_t>(f->record_length), '\0');
  const off_t at = static_cast<off_t>(record - 1) * f->record_length;
  ssize_t got;
  do got = ::pread(f->fd, bytes.data(), bytes.size(), at);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    FailErrno(errno, f->path.filename().string());
    return {};
  }
  f->past_end = got < f->record_length;
  f->next_record = record + 1;
  return bytes;
}

std::string FileTable::ReadNextRecord(int n) {
  OpenFile* f = Find(n, true);
  return f ? ReadRecord(n, f->next_record) : std::string();
}

void FileTable::WriteRecord(int n, long record, std::string_view bytes) {
  OpenFile* f = Find(n, true);
  if (!f) return;
  if (record < 1) return Fail(err::kBadRecordNumber, "Bad record number");
  std::string padded;
  const std::string_view out = WholeRecord(bytes, f->record_length, padded);
  const auto at =
      static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(f->record_length);
  if (!history_program_.empty()) {
    std::string before = ReadAtRecord(*f, at, out.size());
    if (before == out) {
      // Nothing changes: nothing to record.
    } else if (!Record(f->path, "change", at, std::move(before), std::string(out))) {
      return;
    }
  }
  if (WriteAtRecord(*f, record, out)) f->next_record = record + 1;
}

std::string FileTable::ReadAtRecord(OpenFile& f, std::uint64_t at, std::size_t size) {
  std::string bytes(size, '\0');
  const ssize_t got = ReadAt(f.fd, bytes.data(), size, at);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

void FileTable::RecordHistoryAs(std::string program) {
  if (machine_.History().Recording()) history_program_ = std::move(program);
}

bool FileTable::RecordChange(std::string_view dos_name, std::string_view operation,
                             std::uint64_t place, std::string before, std::string after) {
  if (history_program_.empty()) return true;
  const auto p = HostPath(machine_, dos_name);
  if (!p) {
    FailErrno(ENOTDIR, std::string(dos_name));
    return false;
  }
  return Record(*p, operation, place, std::move(before), std::move(after));
}

bool FileTable::Record(const std::filesystem::path& path, std::string_view primitive,
                       std::uint64_t place, std::string before, std::string after) {
  if (history_program_.empty()) return true;
  JournalEntry e;
  e.program = history_program_;
  e.operation = operation_.empty() ? std::string(primitive) : operation_;
  e.place = place;
  e.before = std::move(before);
  e.after = std::move(after);
  if (const std::error_code ec = AppendJournal(path, std::move(e), machine_.History())) {
    // A full disk is the data file's failure as much as the store's; any other names the store.
    const bool full = ec == std::errc::no_space_on_device || ec.value() == EDQUOT;
    FailErrno(
        ec, full ? path.filename().string() : ".history/" + JournalPath(path).filename().string());
    return false;
  }
  return true;
}

bool FileTable::WriteAtRecord(OpenFile& f, long record, std::string_view out) {
  const off_t at = static_cast<off_t>(record - 1) * f.record_length;
  struct stat before {};
  ::fstat(f.fd, &before);
  if (const std::error_code ec = WriteAt(f.fd, out, static_cast<std::uint64_t>(at))) {
    const int error = ec.value();
    // Records that would have grown the file and did not fit leave no part of themselves, which
    // the record count would round up into a record of its own.
    if (at + static_cast<off_t>(out.size()) > before.st_size) ::ftruncate(f.fd, before.st_size);
    FailErrno(error, f.path.filename().string());
    return false;
  }
  return true;
}

std::string FileTable::ReadRecords(int n, long first, long records) {
  OpenFile* f = Find(n, true);
  if (!f) return {};
  if (first < 1 || records < 0) {
    Fail(err::kBadRecordNumber, "Bad record number");
    return {};
  }
  std::string bytes(static_cast<std::size_t>(records) * static_cast<std::size_t>(f->record_length),
                    '\0');
  const auto at =
      static_cast<std::uint64_t>(first - 1) * static_cast<std::uint64_t>(f->record_length);
  if (ReadAt(f->fd, bytes.data(), bytes.size(), at) < 0) {
    FailErrno(errno, f->path.filename().string());
    return {};
  }
  return bytes;
}

void FileTable::WriteRecords(int n, long first, std::string_view bytes) {
  OpenFile* f = Find(n, true);
  if (!f) return;
  if (first < 1) return Fail(err::kBadRecordNumber, "Bad record number");
  (void)WriteAtRecord(*f, first, bytes);
}

void FileTable::InsertRecord(int n, long record, long count, std::string_view bytes) {
  OpenFile* f = Find(n, true);
  if (!f) return;
  if (record < 1 || record > count + 1) return Fail(err::kBadRecordNumber, "Bad record number");
  std::string padded;
  const std::string_view in = WholeRecord(bytes, f->record_length, padded);
  if (!Record(f->path, "insert",
              static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(f->record_length),
              {}, std::string(in)))
    return;
  const std::error_code ec = kit::InsertRecord(f->path, f->fd, static_cast<std::uint64_t>(record),
                                               static_cast<std::uint64_t>(count), in);
  if (ec) FailErrno(ec.value(), f->path.filename().string());
}

void FileTable::DeleteRecord(int n, long record, long count) {
  OpenFile* f = Find(n, true);
  if (!f) return;
  if (record < 1 || record > count) return Fail(err::kBadRecordNumber, "Bad record number");
  const auto at =
      static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(f->record_length);
  if (!history_program_.empty() &&
      !Record(f->path, "delete", at,
              ReadAtRecord(*f, at, static_cast<std::size_t>(f->record_length)), {}))
    return;
  const std::error_code ec = kit::DeleteRecord(f->path, f->fd, static_cast<std::uint64_t>(record),
                                               static_cast<std::uint64_t>(count),
                                               static_cast<std::uint64_t>(f->record_length));
  if (ec) FailErrno(ec.value(), f->path.filename().string());
}

// ---- either kind ----------------------------------------------------------------------------

long FileTable::Length(int n) {
  auto it = files_.find(n);
  if (it == files_.end()) {
    Fail(err::kBadFileNumber, "Bad file number");
    return 0;
  }
  struct stat st {};
  if (::fstat(it->second.fd, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

bool FileTable::EndOfFile(int n) {
  auto it = files_.find(n);
  if (it == files_.end()) {
    Fail(err::kBadFileNumber, "Bad file number");
    return true;
  }
  OpenFile& f = it->second;
  switch (f.mode) {
    case FileMode::kInput: {
      const int c = PeekByte(f);
      return c < 0 || c == 26;  // Ctrl-Z ends a DOS text file
    }
    case FileMode::kRandom:
      return f.past_end;
    default:
      return true;
  }
}

// ---- names ----------------------------------------------------------------------------------

void FileTable::Delete(std::string_view dos_name) {
  const auto p = DeletablePath(dos_name);
  if (p && ::unlink(p->c_str()) != 0) FailErrno(errno, std::string(dos_name));
}

void FileTable::MoveToTrash(std::string_view dos_name) {
  const auto p = DeletablePath(dos_name);
  if (!p) return;
  if (const std::error_code ec = kit::MoveToTrash(*p)) FailErrno(ec, std::string(dos_name));
}

std::optional<std::filesystem::path> FileTable::DeletablePath(std::string_view dos_name) {
  const auto p = HostPath(machine_, dos_name);
  if (!p) {
    FailErrno(ENOTDIR, std::string(dos_name));
    return std::nullopt;
  }
  struct stat st {};
  if (::lstat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    FailErrno(EISDIR, std::string(dos_name));
    return std::nullopt;
  }
  // A file deleted whole is recorded whole first.
  if (!history_program_.empty() && ::stat(p->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::string before;
    if (const std::error_code ec = ReadRegularFile(*p, before)) {
      FailErrno(ec, std::string(dos_name));
      return std::nullopt;
    }
    // An empty file loses nothing.
    if (!before.empty() && !Record(FollowLinks(*p), "delete file", 0, std::move(before), {}))
      return std::nullopt;
  }
  return p;
}

void FileTable::Rename(std::string_view from, std::string_view to) {
  const auto target = HostPath(machine_, to);
  if (!target) return FailErrno(ENOTDIR, std::string(to));
  struct stat st {};
  if (::lstat(target->c_str(), &st) == 0) return FailErrno(EEXIST, std::string(to));
  Replace(from, to);
}

void FileTable::Replace(std::string_view from, std::string_view to) {
  const auto source = HostPath(machine_, from);
  const auto target = HostPath(machine_, to);
  if (!source || !target) return FailErrno(ENOTDIR, std::string(source ? to : from));
  if (::rename(source->c_str(), target->c_str()) != 0) FailErrno(errno, std::string(from));
}

// ---- whole files ----------------------------------------------------------------------------

std::string FileTable::ReadWholeFile(std::string_view dos_name) {
  const auto p = HostPath(machine_, dos_name);
  if (!p) {
    FailErrno(ENOTDIR, std::string(dos_name));
    return {};
  }
  std::string bytes;
  if (const std::error_code ec = ReadRegularFile(*p, bytes)) {
    FailErrno(ec, std::string(dos_name));
    return {};
  }
  return bytes;
}

void FileTable::WriteWholeFile(std::string_view dos_name, std::string_view bytes,
                               std::string_view work_name) {
  bool given = false;
  WriteWholeFileInBlocks(
      dos_name,
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes;
      },
      work_name);
}

void FileTable::WriteWholeFileInBlocks(std::string_view dos_name,
                                       const std::function<std::string_view()>& next_block,
                                       std::string_view work_name) {
  const auto p = HostPath(machine_, dos_name);
  if (!p) return FailErrno(ENOTDIR, std::string(dos_name));
  FileReplace replace;  // dropped without Commit on any failure: the old file stays
  std::error_code ec = replace.Begin(*p, work_name);
  // The old content is recorded whole; the new one is the file itself until the next change,
  // whose entry holds it as its old content.
  if (!ec && !history_program_.empty()) {
    std::string before;
    ec = ReadOldContent(replace.Final(), before);
    if (!ec && !Record(replace.Final(), "replace", 0, std::move(before), {})) return;
  }
  // Begin clears a work file left over, so one that is still there is in the way (a directory):
  // the report names it rather than the file being replaced.
  if (ec == std::errc::file_exists && !work_name.empty())
    return FailErrno(ec, std::string(work_name));
  for (std::string_view block; !ec && !(block = next_block()).empty();) ec = replace.Write(block);
  if (!ec) ec = replace.Commit();
  if (ec) FailErrno(ec, std::string(dos_name));
}

void FileTable::RecoverAtStart(std::string_view dos_name, std::string_view work_name) {
  const auto p = HostPath(machine_, dos_name);
  if (!p) return FailErrno(ENOTDIR, std::string(dos_name));
  if (const std::error_code ec = kit::FinishMove(*p)) return FailErrno(ec, std::string(dos_name));
  if (const std::error_code ec = kit::RecoverReplace(*p, work_name))
    FailErrno(ec, std::string(work_name.empty() ? dos_name : work_name));
}

// ---- one open file --------------------------------------------------------------------------

OpenedFile::~OpenedFile() {
  if (closed_) return;
  try {
    files_.Close(n_);
  } catch (const ServiceError&) {
    // Already leaving through another failure; that one is reported.
  }
}

void OpenedFile::Close() {
  closed_ = true;
  files_.Close(n_);
}

}  // namespace kit
