// SPDX-License-Identifier: MIT
#pragma once
// Programs started beside the running one without waiting for them (the software modem's dial
// and hangup commands): an argument vector, never a shell, and a pidfd to learn how they ended.
#include <optional>
#include <string>
#include <vector>

namespace host {

class DetachedProgram {
 public:
  // args[0] is looked up on PATH unless it holds a "/". The program gets /dev/null as its
  // standard input and output, so it cannot write over the screen, and a session of its own,
  // so the terminal's signals and hang-up do not reach it. Nothing when it cannot be started.
  static std::optional<DetachedProgram> Start(const std::vector<std::string>& args);

  DetachedProgram(DetachedProgram&& other) noexcept;
  DetachedProgram& operator=(DetachedProgram&& other) noexcept;
  DetachedProgram(const DetachedProgram&) = delete;
  DetachedProgram& operator=(const DetachedProgram&) = delete;
  // A program still running is left to run; it is not waited for.
  ~DetachedProgram();

  // Readable (poll) once the program has ended.
  int Descriptor() const { return pidfd_; }
  // Collects the ended program: its exit status, 128 + n for signal n; nothing while it runs.
  std::optional<int> Reap();

 private:
  explicit DetachedProgram(int pidfd) : pidfd_(pidfd) {}
  int pidfd_ = -1;
};

}  // namespace host
