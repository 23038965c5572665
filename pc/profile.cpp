// SPDX-License-Identifier: MIT
#include "pc/profile.h"

#include <array>

namespace pc {
namespace {

// EGA information as a VGA or EGA BIOS answers it: colour mode, 256 KB, switch setting 9.
constexpr EgaInfo kEgaColour{0, 3, 0, 0x09};
constexpr EgaInfo kEgaMono{1, 3, 0, 0x0B};
// A colour EGA whose switches have bits 1 and 2 set.
constexpr EgaInfo kEgaSwitch6{0, 3, 0, 0x06};

constexpr std::array<Profile, 12> kProfiles{{
    {"vga", false, false, 0x08, kEgaColour},
    {"vga-mono", true, false, 0x07, kEgaMono},
    {"vga-colour-mono-port", true, false, 0x08, kEgaColour},
    {"vga-mono-colour-port", false, false, 0x07, kEgaMono},
    {"ega", false, false, std::nullopt, kEgaColour},
    {"ega-mono", true, false, std::nullopt, kEgaMono},
    {"ega-switch6", false, false, std::nullopt, kEgaSwitch6},
    {"mcga-mono", false, false, 0x0B, std::nullopt},
    {"mcga", false, false, 0x0C, std::nullopt},
    {"cga", false, false, std::nullopt, std::nullopt},
    {"mda", true, false, std::nullopt, std::nullopt},
    {"hercules", true, true, std::nullopt, std::nullopt},
}};

}  // namespace

std::span<const Profile> Profiles() {
  return kProfiles;
}
const Profile& DefaultProfile() {
  return kProfiles[0];
}

const Profile* FindProfile(std::string_view name) {
  for (const Profile& p : kProfiles)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace pc
