// SPDX-License-Identifier: MIT
#include "host/settings/screen_position.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace host {

// Turns the position setting into an enum value. Matching uses a lower-cased copy, so "Top-Left"
// is accepted while the error still quotes the value as the user typed it.
ScreenPosition ScreenPositionFrom(const Settings& settings) {
  const std::string value = settings.Get("machine", "position");
  std::string name = value;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name.empty() || name == "centre" || name == "center") return ScreenPosition::kCentre;
  if (name == "top-left") return ScreenPosition::kTopLeft;
  throw std::invalid_argument("[machine] position = " + value +
                              ": not a position; top-left or centre");
}

}  // namespace host
