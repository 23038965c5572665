// SPDX-License-Identifier: MIT
#pragma once
// The data directory and its files as the tool reads and replaces them.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

// What is read: a data file (or a file of the history store) must be a regular file, so that a
// FIFO or a device in its place is refused at once instead of waited on; an import's input may
// be a pipe, as any Unix tool reads one.
enum class Source { kDataFile, kInput };

// The whole file; throws InputError when it cannot be read (a missing file is `missing_ok`'s
// empty text).
std::string ReadWholeFile(const std::filesystem::path& path, bool missing_ok = false,
                          Source source = Source::kDataFile);

// The file in blocks of 64 KiB, each handed to `take` until it returns false; the same errors.
void ReadBlocks(const std::filesystem::path& path, bool missing_ok,
                const std::function<bool(std::string_view block)>& take,
                Source source = Source::kDataFile);

// What `write` writes, handed on in blocks as it is made (no export holds its whole output): to
// standard output (no `path`, or "-"); to `path` replaced whole when it is a regular file or names
// none yet, so that when `write` throws an old file stays; else (a device, a FIFO) straight into
// it, as any Unix tool writes there.
void WriteOutput(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tavotool
