// SPDX-License-Identifier: MIT
#include "pc/dos_drives.h"

#include <system_error>

namespace pc {

// Brings each drive's host directory to canonical form once, so that Locate can compare it with a
// host path part by part. The current directory and working drive are not stored: both are worked
// out from the process's working directory on each call.
DriveTable::DriveTable(const std::map<int, std::filesystem::path>& roots) {
  for (const auto& [drive, root] : roots) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(root, ec);
    roots_[drive] = ec ? root.lexically_normal() : canonical;
  }
}

std::optional<std::filesystem::path> DriveTable::Root(int drive) const {
  auto it = roots_.find(drive);
  if (it == roots_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::pair<int, std::vector<std::string>>> DriveTable::Locate(
    const std::filesystem::path& dir) const {
  std::optional<std::pair<int, std::vector<std::string>>> best;
  std::size_t best_depth = 0;
  for (const auto& [drive, root] : roots_) {
    const std::filesystem::path rel = dir.lexically_relative(root);
    // A leading ".." puts dir outside this root. The root itself gives ".", which passes and
    // leaves no components.
    if (rel.empty() || *rel.begin() == "..") continue;
    const auto depth = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
    // With C on / and D on /data, /data/x lies under both; depth 2 beats depth 1, so D wins.
    if (best && depth <= best_depth) continue;
    std::vector<std::string> below;
    for (const auto& part : rel)
      if (part != ".") below.push_back(part.string());
    best = {drive, std::move(below)};
    best_depth = depth;
  }
  return best;
}

std::vector<std::string> DriveTable::CurrentDirectory(int drive) const {
  std::error_code ec;
  const auto here = Locate(std::filesystem::current_path(ec));
  if (!ec && here && here->first == drive) return here->second;
  return {};
}

int DriveTable::WorkingDrive() const {
  std::error_code ec;
  const auto here = Locate(std::filesystem::current_path(ec));
  if (!ec && here) return here->first;
  // Outside every root, C is preferred, then the lowest mapped letter.
  return roots_.contains(kDriveC) || roots_.empty() ? kDriveC : roots_.begin()->first;
}

}  // namespace pc
