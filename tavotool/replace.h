#pragma once
// The one way the tool replaces a file.
#include <filesystem>
#include <string_view>

namespace tavotool {

// Writes `bytes` to a temporary in the target's real directory (a symlink is followed), with
// the old file's mode, syncs it, renames it over the target and syncs the directory. On any
// failure the temporary goes and the old file stays; throws std::runtime_error naming the file
// and the reason.
void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tavotool
