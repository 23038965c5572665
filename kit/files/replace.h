// SPDX-License-Identifier: MIT
#pragma once
// Replacing a whole file so that a crash, a signal or a full disk at any moment leaves either the
// old file or the new one, never a mix, and the new one keeps the old one's place and rights.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kit {

// One replace of `target`, written in steps:
//   - Begin makes the temporary in the target's real directory (a symlink is followed to its
//     final file, which is the one replaced). It is named `work_name` when the file format names
//     a work file (temp.tmp), else it is hidden and unique (.NAME.XXXXXX). A target that is no
//     regular file (a directory, a device, a FIFO, a loop of symlinks: ELOOP), or that exists and
//     may not be written, is refused here.
//   - Write appends to the temporary.
//   - Commit gives the temporary the old file's mode (and owner, where permitted), syncs it,
//     renames it over the target and syncs the directory.
// Any failure, and a replace dropped without Commit, removes the temporary: the old file stays.
class FileReplace {
 public:
  FileReplace() = default;
  ~FileReplace() { Abandon(); }
  FileReplace(FileReplace&& other) noexcept;
  FileReplace& operator=(FileReplace&& other) noexcept;
  FileReplace(const FileReplace&) = delete;
  FileReplace& operator=(const FileReplace&) = delete;

  std::error_code Begin(const std::filesystem::path& target, std::string_view work_name = {});
  std::error_code Write(std::string_view bytes);
  std::error_code Commit();
  void Abandon();

  bool Active() const { return fd_ >= 0; }
  int Fd() const { return fd_; }  // for writers that write the temporary themselves
  // The file that Commit replaces: the target with its symlinks followed.
  const std::filesystem::path& Final() const { return final_; }

 private:
  int fd_ = -1;
  std::filesystem::path final_;
  std::filesystem::path temp_;
};

// The whole of `bytes` as the new content of `target`, in one replace.
std::error_code ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                            std::string_view work_name = {});

// At start, what an interrupted replace of `target` left behind: hidden temporaries are removed
// (they never replaced anything). The work file may hold the only whole copy (an older order
// renamed or deleted the target first, and files come over from DOS): it is renamed back to a
// missing target, removed beside a target with the same bytes, and otherwise moved into the
// history store (KeepLeftover), never deleted.
std::error_code RecoverReplace(const std::filesystem::path& target,
                               std::string_view work_name = {});

// `target` with every symlink followed to the final file, which need not exist yet.
std::filesystem::path FollowLinks(const std::filesystem::path& target);

}  // namespace kit
