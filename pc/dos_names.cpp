// SPDX-License-Identifier: MIT
#include "pc/dos_names.h"

#include <cctype>
#include <system_error>

namespace pc {
namespace {

// Turns DOS names into host paths and host names into DOS ones. ParseDosName splits a name into
// drive and components, and ResolveBelow walks these down from a root, looking each up in the host
// directory without regard to case. For listings, ListingName filters and capitalises host names,
// while FcbForm pads names and patterns to equal length so that FcbMatches can compare them byte
// by byte.
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The entry of `dir` that `name` stands for: the exact spelling when it exists, else the first
// entry equal but for case, else `name` as given.
std::string Component(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // The link itself is tested, not its target, so a dangling link still counts as an existing
  // name.
  if (std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec))) return name;
  // A directory that cannot be opened gives an empty loop, and the name stays as given.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string found = entry.path().filename().string();
    if (SameDosName(found, name)) return found;
  }
  return name;
}

bool DosNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return false;  // host names are UTF-8: no byte above 7Fh has a CP437 meaning
  return std::isalnum(u) || std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

void FcbPart(std::string_view part, std::size_t width, std::string& out) {
  std::size_t used = 0;
  for (char c : part) {
    if (used == width) break;
    if (c == '*') {
      out.append(width - used, '?');
      return;
    }
    out += Upper(c);
    ++used;
  }
  out.append(width - used, ' ');
}

}  // namespace

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

DosName ParseDosName(std::string_view name) {
  DosName result;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    result.drive = Upper(name[0]) - 'A';
    name.remove_prefix(2);
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) result.from_root = true;
  std::size_t start = 0;
  // The slash after "C:" gives an empty first part, which is dropped. The last part ends at the
  // size, so start passes it and the loop stops.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") result.components.emplace_back(part);
    start = end + 1;
  }
  return result;
}

std::optional<std::filesystem::path> ResolveBelow(const std::filesystem::path& root,
                                                  std::vector<std::string> at,
                                                  const std::vector<std::string>& components) {
  auto here = [&] {
    std::filesystem::path p = root;
    for (const auto& c : at) p /= c;
    return p;
  };
  for (const auto& part : components) {
    if (part == "..") {
      if (at.empty()) return std::nullopt;
      at.pop_back();
    } else {
      // The lookup runs in the directory as resolved so far, so corrected spellings of earlier
      // parts carry into later ones.
      at.push_back(Component(here(), part));
    }
  }
  return here();
}

std::optional<std::string> ListingName(std::string_view host_name) {
  // Splitting at the first dot leaves any second dot in the extension, where the character check
  // refuses it: "a.b.c" has no listing name.
  const std::size_t dot = host_name.find('.');
  const std::string_view stem = host_name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : host_name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return std::nullopt;
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  for (char c : stem)
    if (!DosNameCharacter(c)) return std::nullopt;
  for (char c : ext)
    if (!DosNameCharacter(c)) return std::nullopt;
  std::string upper(host_name);
  for (char& c : upper) c = Upper(c);
  return upper;
}

// "*.*" gives eleven "?", but "*" alone gives eight and three blanks, so it matches only names
// without an extension.
std::string FcbForm(std::string_view name) {
  const std::size_t dot = name.find('.');
  std::string out;
  FcbPart(name.substr(0, dot), 8, out);
  FcbPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3, out);
  return out;
}

bool FcbMatches(std::string_view pattern_fcb, std::string_view name_fcb) {
  if (pattern_fcb.size() != name_fcb.size()) return false;
  for (std::size_t i = 0; i < pattern_fcb.size(); ++i)
    if (pattern_fcb[i] != '?' && pattern_fcb[i] != name_fcb[i]) return false;
  return true;
}

}  // namespace pc
