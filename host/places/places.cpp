// SPDX-License-Identifier: MIT
#include "host/places/places.h"

#include <cstdlib>

namespace host {
namespace {

// $variable when it is set and not empty, else `fallback` under $HOME (the current directory
// when HOME is unset or empty); the modules' own folder under either.
std::filesystem::path BaseDirectory(const char* variable, const char* fallback) {
  if (const char* base = std::getenv(variable); base && *base)
    return std::filesystem::path(base) / "tavorilo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback / "tavorilo";
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  return BaseDirectory("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ConfigDirectory() {
  return BaseDirectory("XDG_CONFIG_HOME", ".config");
}

}  // namespace host
