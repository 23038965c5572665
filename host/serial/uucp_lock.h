// SPDX-License-Identifier: MIT
#pragma once
// UUCP lock files, the way serial programs on Linux agree on who has a device: LCK..<name> in
// the lock directory holding the owner's pid in HDB form (ten characters and a newline).
#include <filesystem>
#include <string>
#include <utility>

namespace host {

class UucpLock {
 public:
  UucpLock() = default;
  UucpLock(UucpLock&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  UucpLock& operator=(UucpLock&& other) noexcept;
  ~UucpLock() { Release(); }

  // The lock name of a device: its real path below /dev with "/" as "_" (ttyS0, pts_3), or the
  // file name of one elsewhere.
  static std::string LockName(const std::filesystem::path& device);

  // Takes the lock; a lock of a process that no longer runs is removed first. False when a
  // running process holds it. When the directory is missing there is nobody to agree with, and
  // when it is not writable only a lock of a running process found there refuses: true, holding
  // nothing.
  bool Acquire(const std::filesystem::path& lock_dir, const std::filesystem::path& device);
  void Release();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;  // empty when nothing is held
};

}  // namespace host
