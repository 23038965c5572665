// SPDX-License-Identifier: MIT
#include "kit/files/records.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "kit/files/move_file.h"
#include "kit/files/positioned_io.h"

namespace kit {
namespace {

constexpr std::uint64_t kMoveBlock = 1 << 20;

// Holds, for its lifetime, every signal that could end the program from outside (QUIT, USR1,
// ALRM, PIPE, XFSZ... as well as INT, TERM and HUP). Only the faults that the move itself would
// raise stay open, since holding those would hang it; KILL and STOP cannot be held.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigfillset(&held);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

std::error_code Error(int e) {
  return {e, std::generic_category()};
}

// A move that failed midway is finished from its move file at once where that can be done,
// else by the next start; `ec` is reported either way.
std::error_code Unfinished(const std::filesystem::path& path, std::error_code ec) {
  (void)FinishMove(path);
  return ec;
}

}  // namespace

std::error_code DeleteRecord(const std::filesystem::path& path, int fd, std::uint64_t record,
                             std::uint64_t count, std::uint64_t record_length) {
  if (record < 1 || record > count || record_length == 0) return Error(EINVAL);
  const HeldSignals held;
  const std::uint64_t end = count * record_length;
  const std::uint64_t final_length = (count - 1) * record_length;
  std::uint64_t to = (record - 1) * record_length;
  std::uint64_t from = to + record_length;
  if (from >= end) {  // the last record: the cut alone
    if (::ftruncate(fd, static_cast<off_t>(final_length)) != 0) return Error(errno);
    return {};
  }
  std::vector<char> block(static_cast<std::size_t>(std::min(kMoveBlock, end - from)));
  if (const std::error_code ec = WriteMoveFile(path, fd, {to, final_length, {}, from, end}, block))
    return ec;
  while (from < end) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - from));
    const ssize_t got = ReadAt(fd, block.data(), want, from);
    if (got < 0) return Unfinished(path, Error(errno));
    if (got == 0) break;  // a short last record: what there is has moved
    if (const std::error_code ec =
            WriteAt(fd, std::string_view(block.data(), static_cast<std::size_t>(got)), to))
      return Unfinished(path, ec);
    from += static_cast<std::uint64_t>(got);
    to += static_cast<std::uint64_t>(got);
  }
  if (::ftruncate(fd, static_cast<off_t>(final_length)) != 0) return Unfinished(path, Error(errno));
  return EndMove(path);
}

std::error_code InsertRecord(const std::filesystem::path& path, int fd, std::uint64_t record,
                             std::uint64_t count, std::string_view bytes) {
  const std::uint64_t length = bytes.size();
  if (record < 1 || record > count + 1 || length == 0) return Error(EINVAL);
  const HeldSignals held;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error(errno);
  const std::uint64_t start = (record - 1) * length;
  const std::uint64_t end = count * length;
  // The first write is the one past the last record: the last record moved up, or the new one
  // at the end. When it fails no record has changed, and what it added to the file goes.
  const auto grow = [&](const char* data, std::uint64_t at) {
    const std::error_code ec = WriteAt(fd, std::string_view(data, length), at);
    if (ec && static_cast<std::uint64_t>(st.st_size) < at + length)
      (void)::ftruncate(fd, st.st_size);
    return ec;
  };
  if (end == start) return grow(bytes.data(), start);
  std::vector<char> block(static_cast<std::size_t>(std::min(kMoveBlock, end - start)));
  const std::uint64_t final_length = std::max<std::uint64_t>(st.st_size, end + length);
  if (const std::error_code ec =
          WriteMoveFile(path, fd, {start, final_length, bytes, start, end}, block))
    return ec;
  // Reads `size` bytes from `from`, a short last record as zero bytes, and writes them one
  // record further on.
  const auto move_up = [&](std::uint64_t from, std::size_t size, bool growing) {
    const ssize_t got = ReadAt(fd, block.data(), size, from);
    if (got < 0) return Error(errno);
    std::memset(block.data() + got, 0, size - static_cast<std::size_t>(got));
    return growing ? grow(block.data(), from + length)
                   : WriteAt(fd, std::string_view(block.data(), size), from + length);
  };
  if (const std::error_code ec = move_up(end - length, static_cast<std::size_t>(length), true)) {
    (void)EndMove(path);  // nothing has moved
    return ec;
  }
  for (std::uint64_t top = end - length; top > start;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), top - start));
    if (const std::error_code ec = move_up(top - size, size, false)) return Unfinished(path, ec);
    top -= size;
  }
  if (const std::error_code ec = WriteAt(fd, bytes, start)) return Unfinished(path, ec);
  return EndMove(path);
}

}  // namespace kit
