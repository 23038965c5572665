// SPDX-License-Identifier: MIT
#include "kit/files/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/files/file_error.h"
#include "kit/files/history_store.h"
#include "kit/files/positioned_io.h"
#include "kit/files/regular_file.h"

namespace kit {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's symlinks
constexpr std::string_view kUniqueChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueLength = 6;
constexpr std::size_t kCompareBlock = 1 << 20;

std::filesystem::path Directory(const std::filesystem::path& p) {
  return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

bool IsHiddenTemporary(std::string_view name, std::string_view target_name) {
  if (name.size() != target_name.size() + kUniqueLength + 2 || name[0] != '.') return false;
  if (name.substr(1, target_name.size()) != target_name) return false;
  if (name[target_name.size() + 1] != '.') return false;
  return name.substr(target_name.size() + 2).find_first_not_of(kUniqueChars) ==
         std::string_view::npos;
}

std::error_code SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const int synced = ::fsync(fd);
  const std::error_code ec = synced == 0 ? std::error_code() : LastError();
  ::close(fd);
  return ec;
}

// Whether two files hold the same bytes; a file that cannot be read is taken as different.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const int fa = OpenRegular(a, O_RDONLY, 0, ec);
  const int fb = fa < 0 ? -1 : OpenRegular(b, O_RDONLY, 0, ec);
  struct stat sa {
  }, sb{};
  bool same = fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
  std::vector<char> ba(kCompareBlock), bb(kCompareBlock);
  for (off_t at = 0; same && at < sa.st_size;) {
    const ssize_t na = ReadAt(fa, ba.data(), ba.size(), static_cast<std::uint64_t>(at));
    const ssize_t nb = ReadAt(fb, bb.data(), bb.size(), static_cast<std::uint64_t>(at));
    same =
        na > 0 && na == nb && std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) == 0;
    at += na;
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

}  // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& target) {
  std::filesystem::path p = target;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
    const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = next.is_absolute() ? next : Directory(p) / next;
  }
  return p;  // a loop: still a symlink, which Begin and RecoverReplace refuse
}

FileReplace::FileReplace(FileReplace&& other) noexcept
    : fd_(other.fd_), final_(std::move(other.final_)), temp_(std::move(other.temp_)) {
  other.fd_ = -1;
}

FileReplace& FileReplace::operator=(FileReplace&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = other.fd_;
    final_ = std::move(other.final_);
    temp_ = std::move(other.temp_);
    other.fd_ = -1;
  }
  return *this;
}

std::error_code FileReplace::Begin(const std::filesystem::path& target,
                                   std::string_view work_name) {
  Abandon();
  final_ = FollowLinks(target);
  struct stat old {};
  if (::lstat(final_.c_str(), &old) == 0) {
    // A loop of links would otherwise be renamed over and become a file.
    if (S_ISLNK(old.st_mode)) return {ELOOP, std::generic_category()};
    if (S_ISDIR(old.st_mode)) return {EISDIR, std::generic_category()};
    // A device or a FIFO is never swapped for a regular file.
    if (!S_ISREG(old.st_mode)) return NotRegularFile();
    // A file the user may not write is not replaced behind its back.
    if (::access(final_.c_str(), W_OK) != 0) return LastError();
  }
  const std::filesystem::path dir = Directory(final_);
  // The new file is made with the umask's rights; an old file's go over to it at Commit.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (!work_name.empty()) {
    temp_ = dir / std::string(work_name);
    ::unlink(temp_.c_str());  // one left over from an earlier run holds nothing we want
    fd_ = ::open(temp_.c_str(), kFlags, 0666);
  } else {
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      std::string name = "." + final_.filename().string() + ".";
      for (std::size_t i = 0; i < kUniqueLength; ++i)
        name += kUniqueChars[random() % kUniqueChars.size()];
      temp_ = dir / name;
      fd_ = ::open(temp_.c_str(), kFlags, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  if (fd_ < 0) {
    const std::error_code ec = LastError();
    temp_.clear();
    return ec;
  }
  return {};
}

std::error_code FileReplace::Write(std::string_view bytes) {
  if (fd_ < 0) return {EBADF, std::generic_category()};
  return WriteAll(fd_, bytes);
}

std::error_code FileReplace::Commit() {
  if (fd_ < 0) return {EBADF, std::generic_category()};
  struct stat old {};
  if (::stat(final_.c_str(), &old) == 0) {
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    // Only root may give a file away; anyone else keeps the file as theirs.
    (void)::fchown(fd_, old.st_uid, old.st_gid);
    if (::fchmod(fd_, old.st_mode & 07777) != 0) {
      const std::error_code ec = LastError();
      Abandon();
      return ec;
    }
  }
  if (::fsync(fd_) != 0) {
    const std::error_code ec = LastError();
    Abandon();
    return ec;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::rename(temp_.c_str(), final_.c_str()) != 0) {
    const std::error_code ec = LastError();
    ::unlink(temp_.c_str());
    temp_.clear();
    return ec;
  }
  temp_.clear();
  // The rename is done; a directory that cannot be synced only weakens the guarantee against a
  // power loss, so it is reported but the new file stands.
  return SyncDirectory(Directory(final_));
}

void FileReplace::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
}

std::error_code ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                            std::string_view work_name) {
  FileReplace replace;
  if (std::error_code ec = replace.Begin(target, work_name)) return ec;
  if (std::error_code ec = replace.Write(bytes)) return ec;
  return replace.Commit();
}

std::error_code RecoverReplace(const std::filesystem::path& target, std::string_view work_name) {
  const std::filesystem::path final = FollowLinks(target);
  const std::filesystem::path dir = Directory(final);
  const std::string name = final.filename().string();
  struct stat target_st {};
  const bool target_exists = ::lstat(final.c_str(), &target_st) == 0;
  if (target_exists && S_ISLNK(target_st.st_mode)) return {ELOOP, std::generic_category()};
  std::error_code ec;
  std::error_code first;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (IsHiddenTemporary(it->path().filename().string(), name) &&
        ::unlink(it->path().c_str()) != 0 && !first)
      first = LastError();
  if (!work_name.empty()) {
    const std::filesystem::path work = dir / std::string(work_name);
    struct stat st {};
    if (::lstat(work.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      std::error_code done;
      if (!target_exists) {
        if (::rename(work.c_str(), final.c_str()) != 0) done = LastError();
      } else if (SameBytes(work, final)) {
        if (::unlink(work.c_str()) != 0) done = LastError();
      } else {
        done = KeepLeftover(work, final);
      }
      if (done && !first) first = done;
    }
  }
  return first;
}

}  // namespace kit
