// SPDX-License-Identifier: MIT
#pragma once
// The user's directories of the tavorilo modules, by the XDG base directory rules: one place
// that names them, for tavo, tavotool and the settings file.
#include <filesystem>

namespace host {

// ${XDG_DATA_HOME:-~/.local/share}/tavorilo, the data directory tavo starts the modules in.
std::filesystem::path DefaultDataDirectory();

// ${XDG_CONFIG_HOME:-~/.config}/tavorilo, where the settings file lies.
std::filesystem::path ConfigDirectory();

}  // namespace host
