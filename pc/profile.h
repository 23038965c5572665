// SPDX-License-Identifier: MIT
#pragma once
// The kinds of PC the machine can pretend to be. Each answers the video probes as that hardware
// would, so that adapter detection, retrace waiting and the tall-screen cases can be exercised.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

struct EgaInfo {          // int 10h, AH=12h, BL=10h reply
  std::uint8_t mode;      // BH: 0 colour, 1 monochrome
  std::uint8_t memory;    // BL
  std::uint8_t feature;   // CH
  std::uint8_t switches;  // CL
};

struct Profile {
  std::string_view name;
  bool mono_controller;                      // video port 3B4h, screen at B000h
  bool hercules;                             // status port 3BAh bit 7 toggles
  std::optional<std::uint8_t> display_code;  // int 10h/1A00h active display code, if supported
  std::optional<EgaInfo> ega;                // int 10h/12h/10h answer, if any
  int rows = 25;                             // text rows after a mode set
  int dos_major = 6;                         // DOS version reported by int 21h/30h
  int dos_minor = 22;
};

// All known profiles; the first is the default (VGA colour).
std::span<const Profile> Profiles();
const Profile& DefaultProfile();
// The profile of that name, or nullptr.
const Profile* FindProfile(std::string_view name);

}  // namespace pc
