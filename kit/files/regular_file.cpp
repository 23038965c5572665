// SPDX-License-Identifier: MIT
// Opening data files that must be regular files (see regular_file.h).
#include "kit/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kit {
namespace {

class FileKindCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file kind"; }
  std::string message(int) const override { return "not a regular file"; }
};

}  // namespace

std::error_code NotRegularFile() {
  static const FileKindCategory category;
  return {1, category};
}

namespace {

// Why a file of this kind is refused.
std::error_code KindError(mode_t mode) {
  return S_ISDIR(mode) ? std::error_code(EISDIR, std::generic_category()) : NotRegularFile();
}

}  // namespace

int OpenRegular(const std::filesystem::path& path, int flags, mode_t mode, std::error_code& ec) {
  // Looked at first, so that no device is opened at all (opening some has effects of its own).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ec = KindError(st.st_mode);
    return -1;
  }
  // O_NONBLOCK: a FIFO put in place meanwhile would hold the open for good. O_NOCTTY: a terminal
  // device must not become the program's own.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    ec = {errno, std::generic_category()};
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ec = st.st_mode != 0 && !S_ISREG(st.st_mode) ? KindError(st.st_mode)
                                                 : std::error_code(errno, std::generic_category());
    ::close(fd);
    return -1;
  }
  // A regular file never blocks; the flag goes so that nothing later depends on it.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ec.clear();
  return fd;
}

}  // namespace kit
