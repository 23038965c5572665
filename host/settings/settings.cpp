#include "host/settings/settings.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace host {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::filesystem::path Settings::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return base / "tavorilo" / "tavo.ini";
}

Settings Settings::FromFile(const std::filesystem::path& path) {
  Settings s;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return s;
  auto handler = [](void* user, const char* section, const char* key, const char* value) {
    static_cast<Settings*>(user)->Set(section, key, value);
    return 1;
  };
  const int line = ini_parse(path.c_str(), handler, &s);
  if (line < 0) throw std::runtime_error("cannot read settings file " + path.string());
  if (line > 0)
    throw std::runtime_error("settings file " + path.string() + ": error on line " +
                             std::to_string(line));
  return s;
}

std::string Settings::Get(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  auto sec = values_.find(Lower(section));
  if (sec == values_.end()) return std::string(fallback);
  auto it = sec->second.find(Lower(key));
  return it == sec->second.end() ? std::string(fallback) : it->second;
}

bool Settings::GetBool(std::string_view section, std::string_view key, bool fallback) const {
  const std::string v = Lower(Get(section, key));
  if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
  if (v == "off" || v == "no" || v == "false" || v == "0") return false;
  return fallback;
}

std::map<std::string, std::string> Settings::Section(std::string_view section) const {
  auto sec = values_.find(Lower(section));
  return sec == values_.end() ? std::map<std::string, std::string>{} : sec->second;
}

void Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
  values_[Lower(section)][Lower(key)] = std::string(value);
}

}  // namespace host
