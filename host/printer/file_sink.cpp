// SPDX-License-Identifier: MIT
#include "host/printer/file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

// Appends each print run to a file, opened anew for every hand-over and closed after it. The path
// is made absolute once, so a later change of working directory does not move the output.
FileSink::FileSink(const std::filesystem::path& path) : path_(std::filesystem::absolute(path)) {}

FileSink::~FileSink() {
  SubmitOpenRun();
}

pc::PrinterState FileSink::Probe() {
  // An existing file needs write permission itself; a missing one needs a directory in which
  // Submit can create it.
  if (::access(path_.c_str(), F_OK) == 0)
    return ::access(path_.c_str(), W_OK) == 0 ? pc::PrinterState::kReady
                                              : pc::PrinterState::kOffLine;
  return ::access(path_.parent_path().c_str(), W_OK | X_OK) == 0 ? pc::PrinterState::kReady
                                                                 : pc::PrinterState::kOffLine;
}

bool FileSink::Submit() {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  while (!run_.Empty()) {
    // If 60 of 100 bytes go out before an error, run_ keeps the other 40.
    const ssize_t n = ::write(fd, run_.Bytes().data(), run_.Bytes().size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    run_.Consume(static_cast<std::size_t>(n));  // a retry must not write this part twice
  }
  return ::close(fd) == 0;
}

}  // namespace host
