// SPDX-License-Identifier: MIT
#include "host/serial/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace host {
namespace {

// The pid a lock file names, or 0 when it names none (binary or HDB ASCII form).
pid_t LockOwner(const std::filesystem::path& lock) {
  // A lock file is a few bytes; read without iostreams, which would bring the C++ runtime's
  // locale machinery into every module.
  std::string text;
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    char buf[64];
    ssize_t got;
    do got = ::read(fd, buf, sizeof buf - 1);
    while (got < 0 && errno == EINTR);
    if (got > 0) text.assign(buf, static_cast<std::size_t>(got));
    ::close(fd);
  }
  if (text.size() == sizeof(int) && text.find_first_of("0123456789") == std::string::npos) {
    int pid = 0;
    std::copy(text.begin(), text.end(), reinterpret_cast<char*>(&pid));
    return pid;
  }
  long pid = 0;
  if (std::sscanf(text.c_str(), "%ld", &pid) != 1) return 0;
  return static_cast<pid_t>(pid);
}

bool Running(pid_t pid) {
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

UucpLock& UucpLock::operator=(UucpLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

std::string UucpLock::LockName(const std::filesystem::path& device) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(device, ec);
  if (ec) real = device;
  const std::string text = real.string();
  if (text.rfind("/dev/", 0) == 0) {
    std::string name = text.substr(5);
    for (char& c : name)
      if (c == '/') c = '_';
    return name;
  }
  return real.filename().string();
}

bool UucpLock::Acquire(const std::filesystem::path& lock_dir, const std::filesystem::path& device) {
  Release();
  const std::filesystem::path lock = lock_dir / ("LCK.." + LockName(device));
  char content[16];
  std::snprintf(content, sizeof content, "%10ld\n", static_cast<long>(::getpid()));

  // Written whole under a private name, then linked into place: nobody sees half a lock.
  const std::filesystem::path temp =
      lock_dir / ("LTMP." + std::to_string(static_cast<long>(::getpid())));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // A lock we may not write beside can still be another program's: that one is honoured.
    if (errno == EACCES || errno == EROFS || errno == EPERM) return !Running(LockOwner(lock));
    return false;
  }
  const bool written = ::write(fd, content, 11) == 11;
  ::close(fd);
  bool taken = false;
  for (int attempt = 0; written && attempt < 2 && !taken; ++attempt) {
    if (::link(temp.c_str(), lock.c_str()) == 0) {
      taken = true;
    } else if (errno == EEXIST) {
      const pid_t owner = LockOwner(lock);
      if (owner == ::getpid() || Running(owner)) break;
      ::unlink(lock.c_str());  // stale: its process is gone
    } else {
      break;
    }
  }
  ::unlink(temp.c_str());
  if (taken) path_ = lock;
  return taken;
}

void UucpLock::Release() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace host
