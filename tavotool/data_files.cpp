#include "tavotool/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tavotool/input_error.h"
#include "tavotool/replace.h"

namespace tavotool {

std::filesystem::path DefaultDataDirectory() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && *data_home) return std::filesystem::path(data_home) / "tavorilo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/tavorilo";
}

std::string ReadWholeFile(const std::filesystem::path& path, bool missing_ok) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (missing_ok && errno == ENOENT) return {};
    throw InputErrorAt(path.string(), 0, std::strerror(errno));
  }
  // In large reads rather than a character at a time; a pipe or other stream without a size
  // is read to its end all the same.
  std::string bytes;
  std::error_code size_error;
  if (const auto size = std::filesystem::file_size(path, size_error); !size_error)
    bytes.reserve(size);
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw InputErrorAt(path.string(), 0, "read failed");
  return bytes;
}

namespace {

// Straight into a device, a FIFO or a socket, as any Unix tool writes there.
void WriteStraight(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw std::runtime_error(path + ": " + std::strerror(error));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
}

}  // namespace

void WriteOutput(const std::string& path, std::string_view text) {
  if (path.empty() || path == "-") {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("standard output: write failed");
    return;
  }
  // A regular file, or a new name, is replaced whole; anything else is written into.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    WriteStraight(path, text);
    return;
  }
  ReplaceWholeFile(path, text);
}

}  // namespace tavotool
