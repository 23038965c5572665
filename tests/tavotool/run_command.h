// SPDX-License-Identifier: MIT
#pragma once
// Runs a program with its arguments (no shell) and collects what it wrote and how it ended.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tavo_test {

// Forks, points the child's standard output and error at two files in the temporary directory,
// waits for it to end, then reads both files back and removes them. Because files stand in for
// pipes, the child can write more than a pipe would hold without waiting for a reader. Its
// standard input is /dev/null, so a program that asks for input meets the end of it.
struct CommandResult {
  int status = -1;
  std::string out, err;
};

inline CommandResult RunCommand(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env = {}) {
  const std::filesystem::path out_file =
      std::filesystem::temp_directory_path() / ("tavo-run-" + std::to_string(::getpid()) + ".out");
  const std::filesystem::path err_file = out_file.string() + ".err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  CommandResult r;
  // A child ended by a signal gives -1, and one whose program could not be started gives 127.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(out_file);
  r.err = ReadFile(err_file);
  std::filesystem::remove(out_file);
  std::filesystem::remove(err_file);
  return r;
}

}  // namespace tavo_test
