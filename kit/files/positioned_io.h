// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing at a place in an open file, carried on over short transfers and signals.
#include <sys/types.h>

#include <cstdint>
#include <string_view>
#include <system_error>

namespace kit {

// Up to `size` bytes from `at` into `data`; fewer only at the end of the file. The count read,
// or -1 with errno set.
ssize_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t at);

// All of `bytes` at `at`; a write that makes no progress counts as a full disk.
std::error_code WriteAt(int fd, std::string_view bytes, std::uint64_t at);

// All of `bytes` where the file stands (its end, with O_APPEND); the same rules.
std::error_code WriteAll(int fd, std::string_view bytes);

}  // namespace kit
