// SPDX-License-Identifier: MIT
#include "tavotool/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>

#include "kit/files/positioned_io.h"
#include "kit/files/regular_file.h"
#include "kit/files/replace.h"
#include "tavotool/input_error.h"

namespace tavotool {

// Moves file contents in and out in blocks of up to 64 KiB. ReadBlocks hands what it reads to a
// callback, and ReadWholeFile gathers those blocks into one string. For output, WriteOutput picks
// the target and Stream runs the caller's writer on an ostream, whose BlockWriter passes the
// blocks to that target's sink. Failed reads end as InputError, failed writes as
// std::runtime_error.
void ReadBlocks(const std::filesystem::path& path, bool missing_ok,
                const std::function<bool(std::string_view block)>& take, Source source) {
  std::error_code ec;
  const int fd = source == Source::kDataFile ? kit::OpenRegular(path, O_RDONLY | O_CLOEXEC, 0, ec)
                                             : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only the plain open reports through errno; OpenRegular has already set ec.
    if (source == Source::kInput) ec = {errno, std::generic_category()};
    if (missing_ok && ec == std::errc::no_such_file_or_directory) return;
    throw InputErrorAt(path.string(), 0, ec.message());
  }
  // In large reads rather than a character at a time; a pipe or other stream without a size
  // is read to its end all the same.
  char block[1 << 16];
  for (;;) {
    // A pipe may give fewer bytes than asked for, so a short block is not the end; only 0 is.
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Saved before close, which may overwrite errno.
      const int error = got < 0 ? errno : 0;
      ::close(fd);
      if (error != 0) throw InputErrorAt(path.string(), 0, std::strerror(error));
      return;
    }
    bool more = false;
    try {
      more = take(std::string_view(block, static_cast<std::size_t>(got)));
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (!more) break;
  }
  ::close(fd);
}

std::string ReadWholeFile(const std::filesystem::path& path, bool missing_ok, Source source) {
  std::string bytes;
  std::error_code size_error;
  // The size only saves reallocations. When it cannot be had, the string grows as the blocks
  // arrive.
  if (const auto size = std::filesystem::file_size(path, size_error); !size_error)
    bytes.reserve(size);
  ReadBlocks(
      path, missing_ok,
      [&](std::string_view block) {
        bytes.append(block);
        return true;
      },
      source);
  return bytes;
}

namespace {

// A stream buffer that hands each full block to a sink and remembers the first failure.
class BlockWriter : public std::streambuf {
 public:
  using Sink = std::function<std::error_code(std::string_view)>;
  explicit BlockWriter(Sink sink) : sink_(std::move(sink)) { setp(block_, block_ + sizeof block_); }

  // After a failure the sink is not called again and pending bytes are dropped, so the first error
  // is the one reported.
  std::error_code Flush() {
    if (!error_ && pptr() > pbase())
      error_ = sink_(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(block_, block_ + sizeof block_);
    return error_;
  }

 protected:
  // Called when the block is full: sends it, then puts c first in the emptied block. Returning eof
  // makes the ostream set its badbit.
  int_type overflow(int_type c) override {
    if (Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Flush() ? -1 : 0; }

 private:
  Sink sink_;
  std::error_code error_;
  char block_[1 << 16];
};

// An ostream turns a failed block into badbit, and `write` may return as if all went well. The
// last Flush therefore does two jobs: it sends the partial block left over and brings out the
// remembered error.
void Stream(const BlockWriter::Sink& sink, const std::function<void(std::ostream&)>& write,
            const std::string& name) {
  BlockWriter buffer(sink);
  std::ostream out(&buffer);
  write(out);
  if (const std::error_code ec = buffer.Flush())
    throw std::runtime_error(name + ": " + ec.message());
}

}  // namespace

void WriteOutput(const std::string& path, const std::function<void(std::ostream&)>& write) {
  if (path.empty() || path == "-") {
    Stream([](std::string_view b) { return kit::WriteAll(STDOUT_FILENO, b); }, write,
           "standard output");
    return;
  }
  struct stat st {};
  // stat follows symbolic links, so a link to a device counts as the device. A path that names
  // nothing yet fails here and goes on to the replacement below.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
    try {
      Stream([fd](std::string_view b) { return kit::WriteAll(fd, b); }, write, path);
    } catch (...) {
      ::close(fd);
      throw;
    }
    // Some file systems report a delayed write error only at close, so its result counts.
    if (::close(fd) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
    return;
  }
  kit::FileReplace replace;
  if (const std::error_code ec = replace.Begin(path))
    throw std::runtime_error(path + ": " + ec.message());
  Stream([&](std::string_view b) { return replace.Write(b); }, write, path);
  // Reached only with the whole output handed over, since Stream throws for a failed block as well
  // as when `write` does.
  if (const std::error_code ec = replace.Commit())
    throw std::runtime_error(path + ": " + ec.message());
}

}  // namespace tavotool
