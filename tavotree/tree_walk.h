// SPDX-License-Identifier: MIT
#pragma once
// The directories of one drive as a DOS tree listing gives them.
#include <filesystem>
#include <string>
#include <vector>

namespace tavotree {

// "X:\" for the root, then "X:\NAME\SUB" for every directory below it, each directory before its
// subdirectories, siblings in name order. Directories whose names do not fit 8.3 are left out
// (with everything below them), as DOS listings leave them out; symbolic links are not
// followed, other file systems not entered, unreadable directories skipped.
std::vector<std::string> DirectoryLines(char drive_letter, const std::filesystem::path& root);

}  // namespace tavotree
