// SPDX-License-Identifier: MIT
#pragma once
// Opening a data file so that a FIFO or a device found in its place can neither block the
// program nor be taken for the file: the open does not wait, and what it opened must be a
// regular file.
#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace kit {

// The reason given for a FIFO, a device or a socket where a data file should be: "not a
// regular file".
std::error_code NotRegularFile();

// open(2) with `flags`, refused with NotRegularFile (EISDIR for a directory) unless the result
// is a regular file. Returns the descriptor, or -1 with `ec` set.
int OpenRegular(const std::filesystem::path& path, int flags, mode_t mode, std::error_code& ec);

}  // namespace kit
