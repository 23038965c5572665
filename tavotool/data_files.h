#pragma once
// The data directory and its files as the tool reads and replaces them.
#include <filesystem>
#include <string>
#include <string_view>

namespace tavotool {

// ${XDG_DATA_HOME:-~/.local/share}/tavorilo, the directory `tavo` starts the modules in.
std::filesystem::path DefaultDataDirectory();

// The whole file; throws InputError when it cannot be read (a missing file is `missing_ok`'s
// empty text).
std::string ReadWholeFile(const std::filesystem::path& path, bool missing_ok = false);

// Output to stdout (no `path`, or "-"); to `path` replaced whole when it is a regular file or
// names none yet; else (a device, a FIFO) written straight into it.
void WriteOutput(const std::string& path, std::string_view text);

}  // namespace tavotool
