// SPDX-License-Identifier: MIT
#pragma once
// DOS file names on the host's file system: DOS does not care about case, the host does.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Whether two names are one to DOS: equal but for the case of ASCII letters.
bool SameDosName(std::string_view a, std::string_view b);

// A DOS name taken apart: "C:\TAVO\X.DAT" is drive 2, from the root, components TAVO and X.DAT.
struct DosName {
  int drive = -1;                       // 0 = A; -1 when the name gives no drive
  bool from_root = false;               // a "\" (or "/") right after the drive
  std::vector<std::string> components;  // "." and empty parts dropped, ".." kept
};
DosName ParseDosName(std::string_view name);

// The host path of `components`, starting in the directory `at` below `root` (components as the
// host spells them). Each component that exists under another case is taken as it exists; the
// rest keep the spelling the program used, so new files take the name as the program writes it.
// None when ".." would climb above the root: a drive never reaches outside its directory.
std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& root,
                                                  std::vector<std::string> at,
                                                  const std::vector<std::string>& components);

// How a host file shows in DOS listings: its name in capitals when it fits 8.3 (one to eight
// characters, optionally a dot and one to three more, of ASCII letters, digits and the punctuation
// DOS allows); none otherwise, and such a file is left out of every listing.
std::optional<std::string> ListingName(std::string_view host_name);

// A name or pattern in the eleven-byte form of a directory entry: name and extension padded with
// blanks, a "*" filling the rest of its part with "?".
std::string FcbForm(std::string_view name);
// "?" in the pattern matches any byte, the blank padding included.
bool FcbMatches(std::string_view pattern_fcb, std::string_view name_fcb);

}  // namespace pc
