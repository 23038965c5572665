// SPDX-License-Identifier: MIT
// Writing and reading history journals (see journal.h and docs/history.md).
#include "kit/files/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "kit/files/crc32.h"
#include "kit/files/history_store.h"
#include "kit/files/little_endian.h"
#include "kit/files/positioned_io.h"

namespace kit {
namespace {

constexpr std::string_view kMagic = "TVJ1";
constexpr std::string_view kSuffix = ".journal";
constexpr std::size_t kTrailer = 8;  // length, checksum
// magic, time, kind, two name lengths, place, two byte lengths, trailer
constexpr std::size_t kFixed = 4 + 8 + 1 + 2 + 2 + 8 + 4 + 4 + kTrailer;
constexpr std::size_t kReadBlock = 64 * 1024;

std::error_code LastError() {
  return {errno ? errno : EIO, std::generic_category()};
}

// The entry that begins at `begin` and is `length` bytes long, when it is whole.
bool Decode(std::string_view bytes, std::size_t begin, std::size_t length, JournalEntry& e) {
  if (length < kFixed || begin + length > bytes.size()) return false;
  const std::string_view all = bytes.substr(begin, length);
  if (all.substr(0, 4) != kMagic) return false;
  if (GetLittleEndian<std::uint32_t>(all, length - 8) != length) return false;
  if (GetLittleEndian<std::uint32_t>(all, length - 4) != Crc32(all.substr(0, length - 4)))
    return false;
  std::size_t at = 4;
  const auto text = [&](std::size_t size_bytes, std::string& out) {
    const std::size_t n = size_bytes == 2 ? GetLittleEndian<std::uint16_t>(all, at)
                                          : GetLittleEndian<std::uint32_t>(all, at);
    at += size_bytes;
    if (at + n + kTrailer > length) return false;
    out.assign(all.substr(at, n));
    at += n;
    return true;
  };
  e.time_us = GetLittleEndian<std::int64_t>(all, at);
  at += 8;
  e.kind = static_cast<JournalKind>(all[at++]);
  if (!text(2, e.program) || !text(2, e.operation)) return false;
  if (at + 8 + kTrailer > length) return false;
  e.place = GetLittleEndian<std::uint64_t>(all, at);
  at += 8;
  return text(4, e.before) && text(4, e.after) && at + kTrailer == length;
}

// The length an entry beginning at `begin` says it has, from its header; 0 when that cannot be
// read.
std::size_t LengthFromHeader(std::string_view bytes, std::size_t begin) {
  std::size_t at = begin + 4 + 8 + 1;
  std::size_t total = kFixed;
  for (const std::size_t size_bytes : {2, 2, 0, 4, 4}) {
    if (size_bytes == 0) {
      at += 8;  // the place
      continue;
    }
    if (at + size_bytes > bytes.size()) return 0;
    const std::size_t n = size_bytes == 2 ? GetLittleEndian<std::uint16_t>(bytes, at)
                                          : GetLittleEndian<std::uint32_t>(bytes, at);
    total += n;
    at += size_bytes + n;
  }
  return total;
}

std::int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Cuts a torn tail off the journal open as `fd` of `size` bytes: the last entry is checked from
// its trailer, and only when it is not whole is the journal read from the start.
std::error_code CutTornTail(int fd, std::uint64_t size) {
  if (size == 0) return {};
  if (size >= kTrailer) {
    char trailer[kTrailer];
    if (ReadAt(fd, trailer, kTrailer, size - kTrailer) != static_cast<ssize_t>(kTrailer))
      return LastError();
    const std::uint32_t length =
        GetLittleEndian<std::uint32_t>(std::string_view(trailer, kTrailer), 0);
    if (length >= kFixed && length <= size) {
      std::string last(length, '\0');
      if (ReadAt(fd, last.data(), length, size - length) != static_cast<ssize_t>(length))
        return LastError();
      JournalEntry e;
      if (Decode(last, 0, length, e)) return {};
    }
  }
  std::string all(static_cast<std::size_t>(size), '\0');
  if (ReadAt(fd, all.data(), all.size(), 0) != static_cast<ssize_t>(all.size())) return LastError();
  if (::ftruncate(fd, static_cast<off_t>(WholeEntriesSize(all))) != 0) return LastError();
  return {};
}

}  // namespace

std::filesystem::path JournalPath(const std::filesystem::path& data_file) {
  return StoreFileOf(data_file, kSuffix);
}

std::string EncodeEntry(const JournalEntry& e) {
  std::string out;
  out.reserve(kFixed + e.program.size() + e.operation.size() + e.before.size() + e.after.size());
  out += kMagic;
  PutLittleEndian<std::int64_t>(out, e.time_us);
  PutLittleEndian<std::uint8_t>(out, static_cast<std::uint8_t>(e.kind));
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(e.program.size()));
  out += e.program;
  PutLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(e.operation.size()));
  out += e.operation;
  PutLittleEndian<std::uint64_t>(out, e.place);
  PutLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(e.before.size()));
  out += e.before;
  PutLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(e.after.size()));
  out += e.after;
  PutLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(out.size() + kTrailer));
  PutLittleEndian<std::uint32_t>(out, Crc32(out));
  return out;
}

bool DecodeEntryEndingAt(std::string_view bytes, std::size_t end, JournalEntry& entry,
                         std::size_t& begin) {
  if (end < kFixed || end > bytes.size()) return false;
  const std::size_t length = GetLittleEndian<std::uint32_t>(bytes, end - kTrailer);
  if (length < kFixed || length > end) return false;
  if (!Decode(bytes, end - length, length, entry)) return false;
  begin = end - length;
  return true;
}

std::size_t WholeEntriesSize(std::string_view journal) {
  std::size_t at = 0;
  JournalEntry e;
  for (;;) {
    const std::size_t length = LengthFromHeader(journal, at);
    if (length == 0 || !Decode(journal, at, length, e)) return at;
    at += length;
  }
}

std::error_code AppendJournal(const std::filesystem::path& data_file, JournalEntry entry) {
  const std::filesystem::path journal = JournalPath(data_file);
  if (const std::error_code ec = MakeHistoryFolder(journal.parent_path().parent_path())) return ec;
  const int fd =
      ::open(journal.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return LastError();
  struct stat st {};
  std::error_code ec;
  if (::fstat(fd, &st) != 0)
    ec = LastError();
  else if (!S_ISREG(st.st_mode))
    ec = std::make_error_code(std::errc::invalid_argument);
  if (!ec) ec = CutTornTail(fd, static_cast<std::uint64_t>(st.st_size));
  if (!ec) {
    if (entry.time_us == 0) entry.time_us = NowMicroseconds();
    const std::string bytes = EncodeEntry(entry);
    // O_APPEND: the write lands at the end, whole or torn, and a failure cuts it back.
    const struct stat before = st;
    ec = WriteAll(fd, bytes);
    struct stat now {};
    if (ec && ::fstat(fd, &now) == 0 && now.st_size > before.st_size)
      (void)CutTornTail(fd, now.st_size);
  }
  ::close(fd);
  return ec;
}

std::error_code ReadJournalNewestFirst(
    const std::filesystem::path& journal,
    const std::function<bool(const JournalEntry&, std::uint64_t offset)>& visit) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? std::error_code() : LastError();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const std::error_code ec = LastError();
    ::close(fd);
    return ec;
  }
  // The bytes [start, end) of the file are held; earlier ones are read as an entry needs them.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t start = size;
  std::string held;
  const auto hold_from = [&](std::uint64_t from) {
    if (from >= start) return true;
    std::string more(static_cast<std::size_t>(start - from), '\0');
    if (ReadAt(fd, more.data(), more.size(), from) != static_cast<ssize_t>(more.size()))
      return false;
    held.insert(0, more);
    start = from;
    return true;
  };
  const auto block_before = [](std::uint64_t at) { return at > kReadBlock ? at - kReadBlock : 0; };
  bool read_failed = false;
  JournalEntry e;
  std::size_t begin = 0;
  // The entry that ends at `end`, read in as far as it reaches back; false when none ends there.
  const auto decode_at = [&](std::uint64_t end) {
    if (end < kFixed) return false;
    if (end - kTrailer < start && !hold_from(block_before(end))) return !(read_failed = true);
    const std::uint32_t length =
        GetLittleEndian<std::uint32_t>(held, static_cast<std::size_t>(end - kTrailer - start));
    if (length > end) return false;
    if (end - length < start && !hold_from(std::min(end - length, block_before(end))))
      return !(read_failed = true);
    return DecodeEntryEndingAt(held, static_cast<std::size_t>(end - start), e, begin);
  };
  std::uint64_t end = size;
  // A torn last entry: the whole ones before it are found from the start.
  if (end > 0 && !decode_at(end) && !read_failed) {
    if (hold_from(0))
      end = WholeEntriesSize(held);
    else
      read_failed = true;
  }
  while (!read_failed && end > 0 && decode_at(end)) {
    const std::uint64_t offset = start + begin;
    if (!visit(e, offset)) break;
    end = offset;
    // What lies past the next entry's end is no longer needed.
    held.resize(static_cast<std::size_t>(end - start));
  }
  const std::error_code ec = read_failed ? LastError() : std::error_code();
  ::close(fd);
  return ec;
}

}  // namespace kit
