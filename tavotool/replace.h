// SPDX-License-Identifier: MIT
#pragma once
// The one way the tool replaces a file.
#include <filesystem>
#include <string_view>

namespace tavotool {

// The file as it was into its history journal (kit/files/journal.h), as one "import" entry of
// the program "tavotool"; then the kit's whole-file replace (kit/files/replace.h): a temporary in the target's real directory
// (a symlink is followed) with the old file's mode and owner, synced, renamed over the target,
// the directory synced. On any failure the temporary goes and the old file stays; throws
// std::runtime_error naming the file and the reason.
void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tavotool
