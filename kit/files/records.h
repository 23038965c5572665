// SPDX-License-Identifier: MIT
#pragma once
// Inserting and deleting a fixed-length record in a random-access file so that the change is
// whole in the file at once: no duplicate left by a move cut short, no stale copy left for a
// later compaction, which a failure, a signal or a kill could otherwise leave.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kit {

// Deletes record `record` (from 1) of the `count` records of `record_length` bytes in the file
// `path`, open as `fd`: the later records move down one place in large blocks, then the file is
// cut to (count - 1) records. Every signal that could end the program is held meanwhile, so the
// delete is whole or not begun; a signal held is delivered when it is done. A kill, which
// cannot be held, is covered by the move file (kit/files/move_file.h), written before the
// records move and removed when they have: the next start finishes the move from it. The last
// record goes by the cut alone. No fsync: the file is right for every other reader at once, and
// a power loss is what the whole-file replaces guard against.
std::error_code DeleteRecord(const std::filesystem::path& path, int fd, std::uint64_t record,
                             std::uint64_t count, std::uint64_t record_length);

// Puts `bytes` in as record `record` (from 1 to count + 1) of the `count` records of
// bytes.size() bytes in `path`, open as `fd`: records record..count move up one place in large
// blocks from the end, then `bytes` is written in the place made, with the same signals held and
// the same move file as for a delete; at the end it is one write. The first write to the file
// is the one that grows it, so when it fails (a full disk) the file is cut back and nothing has
// moved.
std::error_code InsertRecord(const std::filesystem::path& path, int fd, std::uint64_t record,
                             std::uint64_t count, std::string_view bytes);

}  // namespace kit
