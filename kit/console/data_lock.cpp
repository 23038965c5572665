// SPDX-License-Identifier: MIT
#include "kit/console/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kit/context/context.h"
#include "kit/files/regular_file.h"
#include "kit/files/replace.h"

namespace kit {

DataLock::DataLock(DataLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released before the new one is taken over.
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
  // Beside the real file: two names for one file must meet at one lock.
  const std::filesystem::path real = FollowLinks(data_file);
  return real.parent_path() / ("." + real.filename().string() + ".lock");
}

namespace {

// LockRefused for `data_file`, naming the pid that `fd` holds if it holds one.
LockRefused Refusal(const std::filesystem::path& data_file, int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  const std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : "";
  const std::string pid = holder.substr(0, holder.find_first_not_of("0123456789"));
  return LockRefused(data_file.filename().string() + " is in use by another program" +
                     (pid.empty() ? std::string() : " (pid " + pid + ")"));
}

// The data file itself, opened for its flock only; -1 when it is missing or no regular file.
int OpenDataFile(const std::filesystem::path& data_file) {
  std::error_code ec;
  return OpenRegular(data_file, O_RDONLY, 0, ec);
}

// The lock file's earlier, visible name (DIALER.DAT.lock, beside the name used): a program of an
// earlier version that holds it runs on the file, so it refuses as our own lock would; one that
// nobody holds goes.
void SettleEarlierLockFile(const std::filesystem::path& data_file) {
  std::filesystem::path earlier = data_file;
  earlier += ".lock";
  const int fd = ::open(earlier.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const LockRefused refused = Refusal(data_file, fd);
    ::close(fd);
    throw refused;
  }
  ::unlink(earlier.c_str());  // where the directory may not be written it stays, harmless
  ::close(fd);
}

}  // namespace

DataLock DataLock::Take(const std::filesystem::path& data_file) {
  const std::filesystem::path path = LockPath(data_file);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const bool on_lock_file = fd >= 0;
  if (!on_lock_file) fd = OpenDataFile(data_file);
  if (fd < 0) return DataLock();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const LockRefused refused = Refusal(data_file, fd);
    ::close(fd);
    throw refused;
  }
  if (on_lock_file) {
    // One who could make no lock file holds the data file itself.
    const int data = OpenDataFile(data_file);
    const bool held_there = data >= 0 && ::flock(data, LOCK_EX | LOCK_NB) != 0;
    if (data >= 0) ::close(data);
    if (held_there) {
      ::close(fd);
      throw Refusal(data_file, -1);
    }
  }
  try {
    SettleEarlierLockFile(data_file);
  } catch (const LockRefused&) {
    ::close(fd);
    throw;
  }
  if (on_lock_file) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
      // The pid is only shown to whoever is refused; a failed write leaves the lock intact.
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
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
