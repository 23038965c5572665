// SPDX-License-Identifier: MIT
#pragma once
// CRC-32 with the polynomial of zlib and PNG, for the history's journal entries and move files.
#include <cstdint>
#include <string_view>

namespace kit {

// The CRC of `bytes`; with `crc` the CRC of what came before them, the CRC of the two together,
// so a file can be checked a block at a time.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace kit
