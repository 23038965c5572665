// SPDX-License-Identifier: MIT
#pragma once
// The advisory lock a program holds on its data file for its whole run: flock on a hidden lock
// file beside the real file, after its symlinks (.DIALER.DAT.lock, which neither a DOS listing
// nor ls shows), holding the holder's pid. A second program of the same kind, or an import,
// refuses instead of changing the file underneath the first; on DOS two could never run at once.
// The earlier visible name (DIALER.DAT.lock) is honoured while held and removed when not.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kit {

class Context;

// Another process holds the lock; what() names the file and the holder's pid.
struct LockRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DataLock {
 public:
  DataLock() = default;
  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&& other) noexcept;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;
  ~DataLock();

  // Takes the lock of `data_file` without waiting; throws LockRefused while another process
  // holds it. Where no lock file can be made (a directory the user may not write), the flock is
  // taken on the data file itself, which nobody can replace there; a lock file is always
  // checked for that one too. With neither (no data file yet), nothing can be made there, and
  // the lock holds nothing.
  static DataLock Take(const std::filesystem::path& data_file);
  static std::filesystem::path LockPath(const std::filesystem::path& data_file);

 private:
  explicit DataLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The program's lock on a data file named as DOS names it; a refusal ends the run with exit
// code 1 and the holder named in the report.
void HoldDataLock(Context& k, DataLock& lock, std::string_view dos_name);

}  // namespace kit
