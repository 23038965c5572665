// SPDX-License-Identifier: MIT
#include "host/commands/detached.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

// Starts a program without waiting for it and collects its exit status later. Start spawns the
// child in a session of its own and wraps a pidfd for it in a move-only object. The owner polls
// that descriptor and calls Reap once it is readable. A moved-from object holds -1, which the
// destructor leaves alone.
extern char** environ;

namespace host {

std::optional<DetachedProgram> DetachedProgram::Start(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  // Standard error shares the /dev/null just opened as descriptor 1, so this has to come after
  // that open.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // Signals ignored in this process would stay ignored in the child across exec.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const bool by_path = args[0].find('/') != std::string::npos;
  const int error = by_path ? posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ)
                            : posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return std::nullopt;
  // Not yet waited for, so the pid still names our child; a pidfd is close-on-exec.
  const int pidfd =
      static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // glibc's wrapper lacks C linkage
  if (pidfd < 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
  return DetachedProgram(pidfd);
}

DetachedProgram::DetachedProgram(DetachedProgram&& other) noexcept
    : pidfd_(std::exchange(other.pidfd_, -1)) {}

DetachedProgram& DetachedProgram::operator=(DetachedProgram&& other) noexcept {
  // The old descriptor goes to the other object, whose destructor closes it; assigning an object
  // to itself changes nothing.
  std::swap(pidfd_, other.pidfd_);
  return *this;
}

DetachedProgram::~DetachedProgram() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

std::optional<int> DetachedProgram::Reap() {
  // Zeroed because waitid also returns 0 while the child still runs; an si_pid of 0 tells that
  // case apart. After a successful collection another call fails and gives nothing.
  siginfo_t info{};
  if (::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG) != 0 ||
      info.si_pid == 0)
    return std::nullopt;
  // For a killed program si_status is the signal number: SIGTERM, 15, gives 143.
  return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

}  // namespace host
