// SPDX-License-Identifier: MIT
#pragma once
// DOS drive letters on the host: each letter stands for a host directory.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

constexpr int kDriveA = 0;
constexpr int kDriveC = 2;
constexpr int kDriveLetters = 26;

class DriveMap {
 public:
  virtual ~DriveMap() = default;
  // The host directory that drive (0 = A) stands for; none when the letter is not mapped.
  virtual std::optional<std::filesystem::path> Root(int drive) const = 0;
  // The drive's current directory below its root, components as the host spells them.
  virtual std::vector<std::string> CurrentDirectory(int drive) const = 0;
  // The drive the process's working directory lies on: current when a program starts.
  virtual int WorkingDrive() const = 0;
};

// Letters mapped to host directories. The working directory is the current directory of the
// drive that holds it (the deepest root wins) and is followed when the process moves; every
// other drive stands at its root, as no program changes directories.
class DriveTable : public DriveMap {
 public:
  DriveTable() : DriveTable({{kDriveC, "/"}}) {}
  explicit DriveTable(const std::map<int, std::filesystem::path>& roots);

  std::optional<std::filesystem::path> Root(int drive) const override;
  std::vector<std::string> CurrentDirectory(int drive) const override;
  int WorkingDrive() const override;

  // The drive that holds a host directory and the components below its root; none when no
  // drive does.
  std::optional<std::pair<int, std::vector<std::string>>> Locate(
      const std::filesystem::path& dir) const;

 private:
  std::map<int, std::filesystem::path> roots_;  // weakly canonical
};

}  // namespace pc
