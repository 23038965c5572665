// SPDX-License-Identifier: MIT
// The history store's folder and its kept leftovers (see history_store.h).
#include "kit/files/history_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace kit {
namespace {

constexpr std::string_view kFolder = ".history";
constexpr std::string_view kKept = "kept";
constexpr int kMaxSameStamp = 1000;

std::error_code LastError() {
  return {errno ? errno : EIO, std::generic_category()};
}

std::error_code MakeFolder(const std::filesystem::path& p) {
  if (::mkdir(p.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return LastError();
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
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

std::error_code KeepLeftover(const std::filesystem::path& leftover,
                             const std::filesystem::path& target) {
  const std::filesystem::path dir =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::filesystem::path store = HistoryFolder(dir);
  const std::filesystem::path kept = store / kKept;
  const std::filesystem::path folder = kept / target.filename();
  for (const auto& p : {store, kept, folder})
    if (const std::error_code ec = MakeFolder(p)) return ec;
  const std::string stamp = UtcStamp();
  const std::string name = leftover.filename().string();
  for (int n = 1; n <= kMaxSameStamp; ++n) {
    const std::string unique = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    const std::filesystem::path to = folder / (unique + "." + name);
    // Never over an earlier one: each may be the only copy of something.
    if (MoveNoReplace(leftover, to) == 0) return {};
    if (errno != EEXIST) return LastError();
  }
  return {EEXIST, std::generic_category()};
}

}  // namespace kit
