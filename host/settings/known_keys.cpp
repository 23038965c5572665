// SPDX-License-Identifier: MIT
#include "host/settings/known_keys.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// Checks a section and key from the settings file against the table of known names, ignoring case.
// One pass both looks for a match and gathers the names for the error text, so a failed search can
// list the valid choices without a second pass.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool KeyMatches(const KnownKey& known, std::string_view key) {
  if (known.key == kAnyDriveLetter)
    return key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]));
  return SameName(known.key, key);
}

}  // namespace

std::optional<std::string> UnknownKeyProblem(std::string_view section, std::string_view key) {
  std::string sections, keys;
  bool section_known = false;
  for (const KnownKey& k : kKnownKeys) {
    if (SameName(k.section, section)) {
      // The entries passed so far only matter for the message, so a match can return at once.
      if (KeyMatches(k, key)) return std::nullopt;
      section_known = true;
      keys += (keys.empty() ? "" : ", ") + std::string(k.key);
    }
    const std::string name = "[" + std::string(k.section) + "]";
    // The brackets are part of the search, so a section is listed once and a name inside a longer
    // one is not mistaken for it.
    if (sections.find(name) == std::string::npos) sections += (sections.empty() ? "" : ", ") + name;
  }
  if (!section_known)
    return "unknown section [" + std::string(section) + "]; the sections are " + sections;
  return "unknown key \"" + std::string(key) + "\" in [" + std::string(section) +
         "]; its keys are " + keys;
}

}  // namespace host
