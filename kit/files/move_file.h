// SPDX-License-Identifier: MIT
#pragma once
// The move file of a record move (.history/NAME.move): what the data file's bytes from the
// move's place to its new end must be once the move is done. It is written whole before the
// move touches the file and removed once the move is done, so a move that a kill cut short is
// finished at the next start, whatever the data itself shows (two equal records side by side
// leave no trace of how far a move came). docs/history.md gives the format byte by byte.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace kit {

std::filesystem::path MovePath(const std::filesystem::path& data_file);

// A move, as its move file holds it: once it is done the file's bytes from `place` on are
// `head`, then the bytes now at [from, to) (zero bytes past the end, as a short last record
// reads), and the file is `final_length` long.
struct PlannedMove {
  std::uint64_t place = 0;
  std::uint64_t final_length = 0;
  std::string_view head;  // the record an insert puts in
  std::uint64_t from = 0, to = 0;
};

// Writes the move file of `data_file`, open as `fd`, for `move`, reading the file through
// `block` (one block of memory, however long the tail), with no fsync: it guards against a
// kill, as the change itself does, not a power loss. A move file already there is a move not
// finished yet: it is finished first. On failure none is left.
std::error_code WriteMoveFile(const std::filesystem::path& data_file, int fd,
                              const PlannedMove& move, std::span<char> block);

// The move is done: its move file goes.
std::error_code EndMove(const std::filesystem::path& data_file);

// At start, under the data lock: a whole move file is a move cut short, which is finished (its
// bytes written at its place, the file set to its final length) and removed; a torn one was cut
// short before the move began, and is removed. Nothing to do without one.
std::error_code FinishMove(const std::filesystem::path& data_file);

}  // namespace kit
