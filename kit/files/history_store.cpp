// SPDX-License-Identifier: MIT
// The history store's folder and its kept leftovers (see history_store.h).
#include "kit/files/history_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "kit/files/file_error.h"
#include "kit/files/replace.h"

namespace kit {
namespace {

constexpr std::string_view kFolder = ".history";
constexpr std::string_view kKept = "kept";
constexpr std::string_view kTrash = "trash";
constexpr int kMaxSameStamp = 1000;

std::error_code MakeFolder(const std::filesystem::path& p) {
  if (::mkdir(p.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return LastError();
}

// The time now through `format`, in UTC or local time.
std::string TimeNow(const char* format, bool utc) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  if (utc)
    ::gmtime_r(&now, &t);
  else
    ::localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, format, &t);
  return text;
}

std::string UtcStamp() {
  return TimeNow("%Y%m%dT%H%M%SZ", true);
}

// rename(2) that fails with EEXIST rather than replace; a link and an unlink where the file
// system cannot do that in one step.
int MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  return ::unlink(from.c_str());
}

}  // namespace

std::filesystem::path HistoryFolder(const std::filesystem::path& data_dir) {
  return (data_dir.empty() ? std::filesystem::path(".") : data_dir) / kFolder;
}

std::error_code MakeHistoryFolder(const std::filesystem::path& data_dir) {
  return MakeFolder(HistoryFolder(data_dir));
}

std::filesystem::path StoreFileOf(const std::filesystem::path& data_file, std::string_view suffix) {
  const std::filesystem::path real = FollowLinks(data_file);
  return HistoryFolder(real.parent_path()) / (real.filename().string() + std::string(suffix));
}

namespace {

// Moves `file` into `folder` as STAMP.NAME, made unique, never over an earlier one: each may be
// the only copy of something.
std::error_code MoveStamped(const std::filesystem::path& file,
                            const std::filesystem::path& folder) {
  const std::string stamp = UtcStamp();
  const std::string name = file.filename().string();
  for (int n = 1; n <= kMaxSameStamp; ++n) {
    const std::string unique = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    if (MoveNoReplace(file, folder / (unique + "." + name)) == 0) return {};
    if (errno != EEXIST) return LastError();
  }
  return {EEXIST, std::generic_category()};
}

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Path= of a .trashinfo: the absolute path with every byte outside the URI's unreserved set
// and "/" as %XX.
std::string TrashInfoPath(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::error_code KeepLeftover(const std::filesystem::path& leftover,
                             const std::filesystem::path& target) {
  const std::filesystem::path store = HistoryFolder(DirectoryOf(target));
  const std::filesystem::path kept = store / kKept;
  const std::filesystem::path folder = kept / target.filename();
  for (const auto& p : {store, kept, folder})
    if (const std::error_code ec = MakeFolder(p)) return ec;
  return MoveStamped(leftover, folder);
}

std::filesystem::path TrashFolder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && *data_home == '/') return std::filesystem::path(data_home) / "Trash";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "") / ".local/share/Trash";
}

std::error_code MoveToTrash(const std::filesystem::path& file) {
  const std::filesystem::path trash = TrashFolder();
  const std::filesystem::path files = trash / "files", info = trash / "info";
  std::error_code ec;
  std::filesystem::create_directories(trash.parent_path(), ec);
  for (const auto& p : {trash, files, info})
    if (!ec) ec = MakeFolder(p);
  const std::string name = file.filename().string();
  for (int n = 1; !ec && n <= kMaxSameStamp; ++n) {
    const std::string unique = n == 1 ? name : name + "." + std::to_string(n);
    // The info file first, made only if new, reserves the name; the file follows it.
    const std::filesystem::path info_file = info / (unique + ".trashinfo");
    const int fd = ::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      ec = LastError();
      break;
    }
    const std::string text = "[Trash Info]\nPath=" + TrashInfoPath(file) +
                             "\nDeletionDate=" + TimeNow("%Y-%m-%dT%H:%M:%S", false) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written && MoveNoReplace(file, files / unique) == 0) return {};
    const int error = written ? errno : EIO;
    ::unlink(info_file.c_str());
    if (error == EEXIST) continue;
    ec = {error, std::generic_category()};
    break;
  }
  if (!ec) ec = {EEXIST, std::generic_category()};
  // A trash on another file system cannot take the file without a copy: the store does.
  if (ec.value() != EXDEV && ec.value() != EACCES && ec.value() != EROFS) return ec;
  const std::filesystem::path store = HistoryFolder(DirectoryOf(file));
  for (const auto& p : {store, store / kTrash})
    if (const std::error_code made = MakeFolder(p)) return made;
  return MoveStamped(file, store / kTrash);
}

}  // namespace kit
