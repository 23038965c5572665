#pragma once
// DOS file names on the host's file system: DOS does not care about case, the host does.
#include <filesystem>
#include <string_view>

namespace pc {

// The host path for a DOS name relative to the current directory ("\" or "/" separated). Each
// component that exists under another case is taken as it exists; the rest keep the spelling
// the program used, so new files take the name as the program writes it.
std::filesystem::path ResolveDosName(std::string_view dos_name);

}  // namespace pc
