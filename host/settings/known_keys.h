// SPDX-License-Identifier: MIT
#pragma once
// Every section and key of tavo.ini that something reads. A name outside this table is a typo
// (`[serail]`) that would otherwise pass in silence.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct KnownKey {
  std::string_view section;
  std::string_view key;  // kAnyDriveLetter: one key per drive letter
};
inline constexpr std::string_view kAnyDriveLetter = "A to Z";

inline constexpr auto kKnownKeys = std::to_array<KnownKey>({
    {"machine", "adapter"},
    {"machine", "mouse"},
    {"machine", "position"},
    {"drives", kAnyDriveLetter},
    {"printer", "sink"},
    {"printer", "queue"},
    {"printer", "file"},
    {"serial", "com1"},
    {"serial", "com2"},
    {"serial", "com3"},
    {"serial", "com4"},
    {"serial", "lockdir"},
    {"serial", "dial"},
    {"serial", "hangup"},
    {"history", "keep"},
    {"history", "size"},
});

// Nothing for a known key (names not case-sensitive); otherwise what is wrong and what the
// section, or the file, takes instead.
std::optional<std::string> UnknownKeyProblem(std::string_view section, std::string_view key);

}  // namespace host
