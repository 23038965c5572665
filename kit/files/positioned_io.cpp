// SPDX-License-Identifier: MIT
#include "kit/files/positioned_io.h"

#include <unistd.h>

#include <cerrno>

namespace kit {

ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t at) {
  std::size_t got = 0;
  while (got < size) {
    // After a short read the rest is asked for: of 10 bytes at 100, 4 read leaves 6 at 104.
    const ssize_t n = ::pread(fd, data + got, size - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file, not an error: the count so far is returned, 0 if `at` is already past the end.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

std::error_code WriteAt(int fd, std::string_view bytes, std::uint64_t at) {
  for (std::size_t put = 0; put < bytes.size();) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + put, bytes.size() - put, static_cast<off_t>(at + put));
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, and retrying it could loop forever. Bytes put by earlier rounds
    // stay in the file.
    if (n <= 0) return {n < 0 ? errno : ENOSPC, std::generic_category()};
    put += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {n < 0 ? errno : ENOSPC, std::generic_category()};
    // The descriptor's own offset has moved on by `n` too, so the next write continues there.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace kit
