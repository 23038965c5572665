// Block I/O on the register and its compaction through TEMP.TMP (see register_blocks.h).
#include "checkbook/register_blocks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "checkbook/record.h"
#include "kit/context/context.h"
#include "pc/machine.h"

namespace checkbook {
namespace {

constexpr long kCopyRecords = 16 * 1024;

off_t Offset(long record) {
  return static_cast<off_t>(record - 1) * static_cast<off_t>(kRecordSize);
}

kit::ServiceError ErrorFor(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return {kit::err::kFileNotFound, "File not found: " + name};
    case ENOSPC:
    case EDQUOT:
      return {kit::err::kDiskFull, "Disk full: " + name};
    case EACCES:
    case EPERM:
    case EROFS:
      return {kit::err::kPathFileAccess, "Path/File access error: " + name};
    default:
      return {kit::err::kDeviceIo, "Device I/O error: " + name + ": " + std::strerror(error)};
  }
}

std::filesystem::path HostPathOf(kit::Context& k, std::string_view dos_name) {
  auto p = k.Machine().Dos().HostPath(dos_name);
  if (!p)
    throw kit::ServiceError(kit::err::kPathNotFound, "Path not found: " + std::string(dos_name));
  return *p;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// Holds the signals that would end the program between a block move and its truncation.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

RegisterBlocks::RegisterBlocks(kit::Context& k, std::string_view dos_name)
    : k_(k), name_(dos_name) {
  fd_ = ::open(HostPathOf(k_, dos_name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
}

RegisterBlocks::~RegisterBlocks() {
  if (fd_ >= 0) ::close(fd_);
}

void RegisterBlocks::Fail(int error) {
  throw ErrorFor(error, name_);
}

std::string RegisterBlocks::Read(long first, long records) {
  std::string bytes(static_cast<std::size_t>(records) * kRecordSize, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got,
                              Offset(first) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) break;  // the end of the file: the rest stays zero
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

void RegisterBlocks::Write(long first, std::string_view bytes) {
  if (!WriteAllAt(fd_, bytes, Offset(first))) Fail(errno);
}

void RegisterBlocks::Move(long from, long to, long records) {
  if (records <= 0) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(errno);
  const std::string block = Read(from, records);
  const std::string before = Read(to, records);
  // Room first, so a full disk fails before any record has moved.
  const off_t end = Offset(to + records);
  if (end > st.st_size) {
    if (const int error = ::posix_fallocate(fd_, st.st_size, end - st.st_size); error != 0) {
      (void)::ftruncate(fd_, st.st_size);
      Fail(error);
    }
  }
  if (!WriteAllAt(fd_, block, Offset(to))) {
    // A write that failed midway: put back what stood there and the old length.
    const int error = errno;
    (void)WriteAllAt(fd_, before, Offset(to));
    (void)::ftruncate(fd_, st.st_size);
    Fail(error);
  }
}

void RegisterBlocks::Truncate(long records) {
  SignalsHeld held;
  if (::ftruncate(fd_, Offset(records + 1)) != 0) Fail(errno);
}

void ReplaceWithFirstRecords(kit::Context& k, std::string_view dos_name, long records) {
  // A register reached through a symlink is replaced where it really is.
  std::error_code ec;
  std::filesystem::path target = HostPathOf(k, dos_name);
  if (auto real = std::filesystem::canonical(target, ec); !ec) target = real;
  const std::filesystem::path work = target.parent_path() / "TEMP.TMP";
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  RegisterBlocks from(k, dos_name);
  ::unlink(work.c_str());  // afresh: a leftover from an interrupted run is not reused
  const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw ErrorFor(errno, "TEMP.TMP");
  ::fchmod(fd, mode);  // the umask may have narrowed it
  int error = 0;
  try {
    for (long first = 1; first <= records && error == 0; first += kCopyRecords) {
      const std::string block = from.Read(first, std::min(kCopyRecords, records - first + 1));
      if (!WriteAllAt(fd, block, Offset(first))) error = errno;
    }
  } catch (const kit::ServiceError&) {
    ::close(fd);
    ::unlink(work.c_str());
    throw;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  if (error != 0) {
    ::unlink(work.c_str());
    throw ErrorFor(error, "TEMP.TMP");
  }
  if (::rename(work.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(work.c_str());
    throw ErrorFor(error, std::string(dos_name));
  }
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace checkbook
