// SPDX-License-Identifier: MIT
#pragma once
// The one way the tool replaces a file, and the one way an import replaces a data file.
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/console/data_lock.h"
#include "kit/files/replace.h"
#include "pc/history_limits.h"

namespace tavotool {

// The kit's whole-file replace (kit/files/replace.h): a temporary in the target's real directory
// (a symlink is followed) with the old file's mode and owner, synced, renamed over the target,
// the directory synced. On any failure the temporary goes and the old file stays; throws
// std::runtime_error naming the file and the reason.
void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes);

// An import's replace of a data file: the file as it was goes into its history journal first
// (kit/files/journal.h), as one "import" entry of the program "tavotool", so the whole import can
// be taken back, within the settings file's [history] limits; then ReplaceWholeFile.
void ImportWholeFile(const std::filesystem::path& target, std::string_view bytes);

// The data lock an import or a sync holds on `data_file` while it changes it, taken as the
// programs take theirs at start: what a run cut short left in the file (a record move, a
// replace's hidden temporary) is put right first. Throws kit::LockRefused while a program holds
// it, std::runtime_error when the file cannot be put right.
kit::DataLock LockForChange(const std::filesystem::path& data_file);

// An import's replace written a piece at a time, for an import that does not hold all it adds;
// Commit records the file as it was, as ImportWholeFile does, then replaces it. Dropped without
// Commit (an error, bad input), it leaves the old file as it was and records nothing.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(const std::filesystem::path& target);
  void Write(std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path target_;
  pc::HistoryLimits limits_;
  kit::FileReplace replace_;
  std::string pending_;  // written in blocks, not a record at a time
};

}  // namespace tavotool
