// SPDX-License-Identifier: MIT
// Writing and reading history journals (see journal.h and docs/history.md).
#include "kit/files/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "kit/files/crc32.h"
#include "kit/files/file_error.h"
#include "kit/files/history_retention.h"
#include "kit/files/history_store.h"
#include "kit/files/little_endian.h"
#include "kit/files/positioned_io.h"
#include "kit/files/replace.h"

namespace kit {
namespace {

constexpr std::string_view kMagic = "TVJ1";
constexpr std::string_view kSuffix = ".journal";
constexpr std::size_t kTrailer = 8;  // length, checksum
// magic, time, kind, two name lengths, place, two byte lengths, trailer
constexpr std::size_t kFixed = 4 + 8 + 1 + 2 + 2 + 8 + 4 + 4 + kTrailer;
constexpr std::size_t kReadBlock = 64 * 1024;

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

// The length an entry beginning at `begin` says it has, from the sizes in its header, read
// through `bytes_at(place, n, out)` (false when the n bytes at place cannot be had); 0 when they
// cannot be read. For entries in memory, and for the walks that read a journal by blocks.
template <typename BytesAt>
std::uint64_t LengthFromSizes(BytesAt&& bytes_at, std::uint64_t begin) {
  std::uint64_t total = kFixed;
  std::uint64_t field = begin + 4 + 8 + 1;  // past the magic, the time and the kind
  // The program's and the operation's names, then past the place the bytes before and after.
  static constexpr std::pair<int, int> kFields[] = {{2, 0}, {2, 8}, {4, 0}, {4, 0}};
  for (const auto& [size_bytes, then_skip] : kFields) {
    std::string_view v;
    if (!bytes_at(field, static_cast<std::size_t>(size_bytes), v)) return 0;
    const std::uint64_t n = size_bytes == 2 ? GetLittleEndian<std::uint16_t>(v, 0)
                                            : GetLittleEndian<std::uint32_t>(v, 0);
    total += n;
    field += static_cast<std::uint64_t>(size_bytes) + n + static_cast<std::uint64_t>(then_skip);
  }
  return total;
}

// The same, for a journal's bytes in memory.
std::size_t LengthFromHeader(std::string_view bytes, std::size_t begin) {
  return static_cast<std::size_t>(LengthFromSizes(
      [&](std::uint64_t at, std::size_t n, std::string_view& out) {
        if (at + n > bytes.size()) return false;
        out = bytes.substr(static_cast<std::size_t>(at), n);
        return true;
      },
      begin));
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

// The bytes [from, to) of `in` appended to `out`, in the kernel where it can.
std::error_code CopyRange(int in, int out, std::uint64_t from, std::uint64_t to) {
  auto at = static_cast<off_t>(from);
  while (static_cast<std::uint64_t>(at) < to) {
    const ssize_t n = ::copy_file_range(in, &at, out, nullptr, to - at, 0);
    if (n > 0) continue;
    if (n == 0) return {EIO, std::generic_category()};
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return LastError();
    std::string block(kReadBlock, '\0');  // a file system that cannot: through memory
    while (static_cast<std::uint64_t>(at) < to) {
      const std::size_t want = std::min<std::uint64_t>(kReadBlock, to - at);
      if (ReadAt(in, block.data(), want, at) != static_cast<ssize_t>(want)) return LastError();
      if (const std::error_code ec = WriteAll(out, std::string_view(block.data(), want))) return ec;
      at += static_cast<off_t>(want);
    }
  }
  return {};
}

// Reads a file by blocks for a walk over entry headers that skips what the entries hold.
class BlockReader {
 public:
  BlockReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  // The `n` bytes at `at`; false past the end of the file or when a read fails (Failed).
  bool Bytes(std::uint64_t at, std::size_t n, std::string_view& out) {
    if (at + n > size_) return false;
    if (at < held_at_ || at + n > held_at_ + held_.size()) {
      held_.resize(
          static_cast<std::size_t>(std::min<std::uint64_t>(std::max(n, block_), size_ - at)));
      held_at_ = at;
      block_ = std::min(block_ * 2, kReadBlock);
      if (ReadAt(fd_, held_.data(), held_.size(), at) != static_cast<ssize_t>(held_.size())) {
        held_.clear();
        failed_ = true;
        return false;
      }
    }
    out = std::string_view(held_).substr(static_cast<std::size_t>(at - held_at_), n);
    return true;
  }
  bool Failed() const { return failed_; }

 private:
  int fd_;
  std::uint64_t size_;
  std::string held_;
  std::uint64_t held_at_ = 0;
  std::size_t block_ = 4096;  // growing: a look at the first entry alone reads little
  bool failed_ = false;
};

// What a prune mark at the start of a journal says: ids are offsets plus `base`, and the
// entries begin at `first`.
struct Head {
  std::uint64_t base = 0;
  std::uint64_t first = 0;
};

// False when the read fails.
bool ReadHead(BlockReader& r, Head& head) {
  head = {};
  std::string_view bytes;
  if (!r.Bytes(0, kFixed, bytes)) return !r.Failed();
  JournalEntry mark;
  if (Decode(bytes, 0, kFixed, mark) && mark.kind == JournalKind::kPruned)
    head = {mark.place, kFixed};
  return true;
}

// The length of the entry at `at` as its header and its trailer agree on it, and its time; 0 when
// they do not or the file ends first.
std::uint64_t LengthAt(BlockReader& r, std::uint64_t at, std::int64_t& time_us) {
  std::string_view v;
  if (!r.Bytes(at, 4 + 8, v) || v.substr(0, 4) != kMagic) return 0;
  time_us = GetLittleEndian<std::int64_t>(v, 4);
  const std::uint64_t length =
      LengthFromSizes([&](std::uint64_t place, std::size_t n,
                          std::string_view& out) { return r.Bytes(place, n, out); },
                      at);
  if (length == 0 || !r.Bytes(at + length - kTrailer, kTrailer, v) ||
      GetLittleEndian<std::uint32_t>(v, 0) != length)
    return 0;
  return length;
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

int OpenLockedJournal(const std::filesystem::path& journal, int flags) {
  for (;;) {
    const int fd = ::open(journal.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    int locked;
    do locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat held {
    }, named{};
    const bool looked = locked == 0 && ::fstat(fd, &held) == 0;
    const bool named_now = looked && ::stat(journal.c_str(), &named) == 0;
    if (named_now && held.st_dev == named.st_dev && held.st_ino == named.st_ino) return fd;
    const int error = errno;
    ::close(fd);
    // Renamed over by a prune meanwhile: the one there now, if any.
    if (!named_now && error != ENOENT) {
      errno = error;
      return -1;
    }
  }
}

std::error_code AppendJournal(const std::filesystem::path& data_file, JournalEntry entry,
                              const pc::HistoryLimits& limits) {
  if (!limits.Recording()) return {};
  const std::filesystem::path journal = JournalPath(data_file);
  const std::filesystem::path data_dir = journal.parent_path().parent_path();
  if (const std::error_code ec = MakeHistoryFolder(data_dir)) return ec;
  const int fd = OpenLockedJournal(journal, O_RDWR | O_CREAT | O_APPEND);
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
  ::close(fd);  // the lock goes before a prune takes the journals' locks one by one
  // The change is recorded; a prune that fails leaves the store as it was, for the next one.
  if (!ec) (void)PruneHistory(data_dir, limits, NowMicroseconds());
  return ec;
}

std::error_code DropJournalEntriesBefore(const std::filesystem::path& journal, std::uint64_t id) {
  const int fd = OpenLockedJournal(journal, O_RDWR);
  if (fd < 0) return errno == ENOENT ? std::error_code() : LastError();
  std::error_code ec;
  struct stat st {};
  Head head;
  if (::fstat(fd, &st) != 0)
    ec = LastError();
  else
    ec = CutTornTail(fd, static_cast<std::uint64_t>(st.st_size));
  if (!ec && ::fstat(fd, &st) != 0) ec = LastError();
  const auto size = static_cast<std::uint64_t>(st.st_size);
  BlockReader r(fd, size);
  if (!ec && !ReadHead(r, head)) ec = LastError();
  // Where the entry with that id begins now; a prune since may have taken it already.
  const std::uint64_t cut = id > head.base ? std::min(id - head.base, size) : 0;
  if (!ec && cut > head.first) {
    std::string_view magic;
    if (cut < size && (!r.Bytes(cut, 4, magic) || magic != kMagic))
      ec = r.Failed() ? LastError() : std::make_error_code(std::errc::invalid_argument);
    // Temporaries of a prune cut short are only ever made under this lock: they are stale.
    if (!ec) (void)RecoverReplace(journal);
    FileReplace replace;
    JournalEntry mark;
    mark.kind = JournalKind::kPruned;
    mark.time_us = NowMicroseconds();
    mark.place = head.base + cut - kFixed;  // the first entry kept keeps its id
    if (!ec) ec = replace.Begin(journal);
    if (!ec) ec = WriteAll(replace.Fd(), EncodeEntry(mark));
    if (!ec) ec = CopyRange(fd, replace.Fd(), cut, size);
    if (!ec) ec = replace.Commit();
  }
  ::close(fd);
  return ec;
}

std::error_code ScanJournalOldestFirst(
    const std::filesystem::path& journal,
    const std::function<bool(std::uint64_t id, std::int64_t time_us, std::uint64_t length)>&
        visit) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? std::error_code() : LastError();
  struct stat st {};
  Head head;
  std::error_code ec;
  if (::fstat(fd, &st) != 0) ec = LastError();
  BlockReader r(fd, static_cast<std::uint64_t>(st.st_size));
  if (!ec && !ReadHead(r, head)) ec = LastError();
  std::int64_t time_us = 0;
  for (std::uint64_t at = head.first, length; !ec && (length = LengthAt(r, at, time_us)) != 0;
       at += length)
    if (!visit(head.base + at, time_us, length)) break;
  if (!ec && r.Failed()) ec = LastError();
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
  Head head;
  BlockReader head_reader(fd, size);
  if (!ReadHead(head_reader, head)) {
    const std::error_code ec = LastError();
    ::close(fd);
    return ec;
  }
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
  while (!read_failed && end > head.first && decode_at(end)) {
    const std::uint64_t offset = start + begin;
    if (!visit(e, head.base + offset)) break;
    end = offset;
    // What lies past the next entry's end is no longer needed.
    held.resize(static_cast<std::size_t>(end - start));
  }
  const std::error_code ec = read_failed ? LastError() : std::error_code();
  ::close(fd);
  return ec;
}

}  // namespace kit
