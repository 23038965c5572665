#include "pc/dos_names.h"

#include <cctype>
#include <system_error>

namespace pc {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::filesystem::path Component(const std::filesystem::path& dir, std::string_view name) {
  std::error_code ec;
  std::filesystem::path exact = dir / std::string(name);
  if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) return exact;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    const std::string found = entry.path().filename().string();
    if (SameIgnoringCase(found, name)) return dir / found;
  }
  return exact;
}

}  // namespace

std::filesystem::path ResolveDosName(std::string_view dos_name) {
  std::filesystem::path result;
  std::size_t start = 0;
  if (!dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/')) {
    result = "/";
    start = 1;
  }
  while (start <= dos_name.size()) {
    std::size_t end = dos_name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = dos_name.size();
    const std::string_view part = dos_name.substr(start, end - start);
    if (part == "..") result /= "..";
    else if (!part.empty() && part != ".") result = Component(result, part);
    start = end + 1;
  }
  return result;
}

}  // namespace pc
