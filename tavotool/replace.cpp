#include "tavotool/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tavotool {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& target, int error) {
  throw std::runtime_error(target.string() + ": " + std::strerror(error));
}

}  // namespace

void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
  if (ec) real = std::filesystem::absolute(target);
  const std::filesystem::path dir = real.parent_path();
  std::string name = ".";
  name += real.filename().string();
  name += ".XXXXXX";
  std::string temp = (dir / name).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(target, errno);
  struct stat old {};
  const bool had_old = ::stat(real.c_str(), &old) == 0;
  int error = 0;
  if (had_old && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  // The old owner where we may give it; otherwise the file is ours, as any new one would be.
  if (had_old && error == 0) [[maybe_unused]]
    const int owned = ::fchown(fd, old.st_uid, old.st_gid);
  if (!had_old && error == 0) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  }
  for (std::string_view rest = bytes; error == 0 && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      error = errno;
    else
      rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), real.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail(target, error);
  }
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace tavotool
