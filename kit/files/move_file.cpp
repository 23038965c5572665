// SPDX-License-Identifier: MIT
// Writing, finishing and removing the move file of a record move (see move_file.h).
#include "kit/files/move_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kit/files/crc32.h"
#include "kit/files/file_error.h"
#include "kit/files/history_store.h"
#include "kit/files/little_endian.h"
#include "kit/files/positioned_io.h"
#include "kit/files/regular_file.h"

namespace kit {
namespace {

constexpr std::string_view kMagic = "TVM1";
constexpr std::string_view kSuffix = ".move";
constexpr std::size_t kHeader = 4 + 8 + 8;  // magic, place, final length
constexpr std::size_t kTrailer = 8 + 4;     // length, checksum
constexpr std::size_t kFinishBlock = 1 << 20;

// Closes `fd` on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The move file's bytes after its header, into `move_fd`: the head, then the data file's bytes
// read through `block`; `crc` goes on over them.
std::error_code WriteBody(int data_fd, int move_fd, const PlannedMove& move, std::span<char> block,
                          std::uint32_t& crc) {
  const auto put = [&](std::string_view bytes) {
    crc = Crc32(bytes, crc);
    return WriteAll(move_fd, bytes);
  };
  if (const std::error_code ec = put(move.head)) return ec;
  for (std::uint64_t at = move.from; at < move.to;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), move.to - at));
    const ssize_t got = ReadAt(data_fd, block.data(), want, at);
    if (got < 0) return LastError();
    std::memset(block.data() + got, 0, want - static_cast<std::size_t>(got));
    if (const std::error_code ec = put(std::string_view(block.data(), want))) return ec;
    at += want;
  }
  return {};
}

// What a whole move file says, read from `fd` of `size` bytes; false for a torn one.
bool ReadWhole(int fd, std::uint64_t size, std::vector<char>& block, std::uint64_t& place,
               std::uint64_t& final_length) {
  if (size < kHeader + kTrailer) return false;
  char header[kHeader], trailer[kTrailer];
  if (ReadAt(fd, header, kHeader, 0) != static_cast<ssize_t>(kHeader) ||
      ReadAt(fd, trailer, kTrailer, size - kTrailer) != static_cast<ssize_t>(kTrailer))
    return false;
  const std::string_view h(header, kHeader), t(trailer, kTrailer);
  if (h.substr(0, 4) != kMagic || GetLittleEndian<std::uint64_t>(t, 0) != size) return false;
  std::uint32_t crc = 0;
  for (std::uint64_t at = 0; at < size - 4;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - 4 - at));
    if (ReadAt(fd, block.data(), want, at) != static_cast<ssize_t>(want)) return false;
    crc = Crc32(std::string_view(block.data(), want), crc);
    at += want;
  }
  if (crc != GetLittleEndian<std::uint32_t>(t, 8)) return false;
  place = GetLittleEndian<std::uint64_t>(h, 4);
  final_length = GetLittleEndian<std::uint64_t>(h, 12);
  // The bytes must end within the file's final length.
  return place <= final_length && size - kHeader - kTrailer <= final_length - place;
}

// The move file's bytes, `fd` of `size`, written into the data file at `place`.
std::error_code Apply(int fd, std::uint64_t size, int data_fd, std::uint64_t place,
                      std::uint64_t final_length, std::vector<char>& block) {
  for (std::uint64_t at = kHeader; at < size - kTrailer;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - kTrailer - at));
    if (ReadAt(fd, block.data(), want, at) != static_cast<ssize_t>(want)) return LastError();
    if (const std::error_code ec =
            WriteAt(data_fd, std::string_view(block.data(), want), place + at - kHeader))
      return ec;
    at += want;
  }
  if (::ftruncate(data_fd, static_cast<off_t>(final_length)) != 0) return LastError();
  return {};
}

}  // namespace

std::filesystem::path MovePath(const std::filesystem::path& data_file) {
  return StoreFileOf(data_file, kSuffix);
}

std::error_code WriteMoveFile(const std::filesystem::path& data_file, int fd,
                              const PlannedMove& move, std::span<char> block) {
  const std::filesystem::path path = MovePath(data_file);
  if (const std::error_code ec = MakeHistoryFolder(path.parent_path().parent_path())) return ec;
  Fd out{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (out.fd < 0 && errno == EEXIST) {
    if (const std::error_code ec = FinishMove(data_file)) return ec;
    out.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (out.fd < 0) return LastError();
  std::string header;
  header += kMagic;
  PutLittleEndian<std::uint64_t>(header, move.place);
  PutLittleEndian<std::uint64_t>(header, move.final_length);
  std::uint32_t crc = Crc32(header);
  std::error_code ec = WriteAll(out.fd, header);
  if (!ec) ec = WriteBody(fd, out.fd, move, block, crc);
  if (!ec) {
    // Last, so that a move file cut short is never taken for a whole one.
    std::string trailer;
    PutLittleEndian<std::uint64_t>(trailer,
                                   kHeader + move.head.size() + (move.to - move.from) + kTrailer);
    PutLittleEndian<std::uint32_t>(trailer, Crc32(trailer, crc));
    ec = WriteAll(out.fd, trailer);
  }
  if (ec) ::unlink(path.c_str());
  return ec;
}

std::error_code EndMove(const std::filesystem::path& data_file) {
  if (::unlink(MovePath(data_file).c_str()) != 0 && errno != ENOENT) return LastError();
  return {};
}

std::error_code FinishMove(const std::filesystem::path& data_file) {
  const std::filesystem::path path = MovePath(data_file);
  const Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (in.fd < 0) return errno == ENOENT ? std::error_code() : LastError();
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return NotRegularFile();
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(kFinishBlock, size)));
  std::uint64_t place = 0, final_length = 0;
  if (ReadWhole(in.fd, size, block, place, final_length)) {
    std::error_code ec;
    const Fd data{OpenRegular(data_file, O_RDWR | O_CLOEXEC, 0, ec)};
    // A data file that is gone has nothing left to finish.
    if (data.fd < 0 && ec != std::errc::no_such_file_or_directory) return ec;
    if (data.fd >= 0)
      if (const std::error_code applied = Apply(in.fd, size, data.fd, place, final_length, block))
        return applied;
  }
  return EndMove(data_file);
}

}  // namespace kit
