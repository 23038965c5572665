// SPDX-License-Identifier: MIT
#include "host/module/machine_settings.h"

#include <stdexcept>
#include <string>

namespace host {
namespace {

// Turns the [machine] settings into the options a machine is built with. MachineOptionsFrom looks
// the adapter up by name and copies the profile it finds; when there is none, ProfileNames lists
// the valid names for the error text.
std::string ProfileNames() {
  std::string names;
  for (const pc::Profile& p : pc::Profiles()) {
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return names;
}

}  // namespace

pc::MachineOptions MachineOptionsFrom(const Settings& settings) {
  pc::MachineOptions options;
  const std::string adapter = settings.Get("machine", "adapter", "vga");
  const pc::Profile* profile = pc::FindProfile(adapter);
  if (profile == nullptr)
    throw std::invalid_argument("[machine] adapter = " + adapter + ": not an adapter; one of " +
                                ProfileNames());
  options.profile = *profile;
  options.mouse_driver = settings.Flag("machine", "mouse", true);
  return options;
}

}  // namespace host
