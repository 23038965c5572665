// SPDX-License-Identifier: MIT
// The walk over a drive's directories for the tree listing.
#include "tavotree/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "pc/dos_names.h"

namespace tavotree {
namespace {

// Subdirectories of the open directory `fd` on device `dev`, by their DOS names; two host names
// that differ only in case list once.
std::map<std::string, std::string> Subdirectories(int fd, dev_t dev) {
  std::map<std::string, std::string> found;
  DIR* dir = ::fdopendir(::dup(fd));
  if (!dir) return found;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_dev != dev) continue;
    if (const auto dos = pc::ListingName(name)) found.emplace(*dos, name);
  }
  ::closedir(dir);
  return found;
}

void Walk(int fd, dev_t dev, const std::string& dos_path, std::vector<std::string>& lines) {
  for (const auto& [dos, host] : Subdirectories(fd, dev)) {
    const int sub = ::openat(fd, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;  // unreadable: skipped
    const std::string path = dos_path.back() == '\\' ? dos_path + dos : dos_path + "\\" + dos;
    lines.push_back(path);
    Walk(sub, dev, path, lines);
    ::close(sub);
  }
}

}  // namespace

std::vector<std::string> DirectoryLines(char drive_letter, const std::filesystem::path& root) {
  std::vector<std::string> lines;
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lines;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    const std::string top = std::string(1, drive_letter) + ":\\";
    lines.push_back(top);
    Walk(fd, st.st_dev, top, lines);
  }
  ::close(fd);
  return lines;
}

}  // namespace tavotree
