// SPDX-License-Identifier: MIT
#pragma once
// The user's settings: one INI file in the configuration directory. Every key is optional; a
// missing file means all defaults.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace host {

class Settings {
 public:
  // $XDG_CONFIG_HOME/tavorilo/tavo.ini, or ~/.config/tavorilo/tavo.ini.
  static std::filesystem::path DefaultPath();
  static Settings Load() { return FromFile(DefaultPath()); }
  // A file that exists but does not parse, or that holds a section or key outside the known
  // ones (known_keys.h), throws std::runtime_error naming the line.
  static Settings FromFile(const std::filesystem::path& path);

  // Section and key names are not case-sensitive.
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  // "on", "yes", "true", "1" / "off", "no", "false", "0" in any case; the fallback when the key
  // is missing or empty. Anything else throws std::invalid_argument naming the key.
  bool Flag(std::string_view section, std::string_view key, bool fallback) const;
  // Every key of a section, lower-cased, with its value.
  std::map<std::string, std::string> Section(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::map<std::string, std::map<std::string, std::string>> values_;
};

}  // namespace host
