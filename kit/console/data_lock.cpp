// SPDX-License-Identifier: MIT
#include "kit/console/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kit/context/context.h"

namespace kit {

DataLock::DataLock(DataLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DataLock::~DataLock() {
  // Closing releases the flock; the file stays, so that taking the lock never races a removal.
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path DataLock::LockPath(const std::filesystem::path& data_file) {
  std::filesystem::path p = data_file;
  p += ".lock";
  return p;
}

DataLock DataLock::Take(const std::filesystem::path& data_file) {
  const std::filesystem::path path = LockPath(data_file);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return DataLock();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    const std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : "";
    const std::size_t end = holder.find_first_not_of("0123456789");
    const std::string pid = holder.substr(0, end);
    throw LockRefused(data_file.filename().string() + " is in use by another program" +
                      (pid.empty() ? std::string() : " (pid " + pid + ")"));
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    // The pid is only shown to whoever is refused; a failed write leaves the lock intact.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return DataLock(fd);
}

void HoldDataLock(Context& k, DataLock& lock, std::string_view dos_name) {
  const auto path = k.Machine().Dos().HostPath(dos_name);
  if (!path) return;
  try {
    lock = DataLock::Take(*path);
  } catch (const LockRefused& e) {
    throw ProgramEnd{1, e.what()};
  }
}

}  // namespace kit
