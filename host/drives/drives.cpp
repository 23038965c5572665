// SPDX-License-Identifier: MIT
#include "host/drives/drives.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// Builds the table of DOS drive letters from the settings and hands it to the machine.
// WorkingDrives takes the table from DrivesFromSettings and checks that it covers the working
// directory; AttachDrives installs the result. A bad entry throws before the table is made, so a
// partly filled one never gets out.
std::unique_ptr<pc::DriveTable> DrivesFromSettings(const Settings& settings) {
  std::map<int, std::filesystem::path> roots{{pc::kDriveC, "/"}};
  for (const auto& [key, value] : settings.Section("drives")) {
    if (key.size() != 1 || key[0] < 'a' || key[0] > 'z')
      throw std::runtime_error("settings [drives]: \"" + key + "\" is not a drive letter");
    const std::filesystem::path root(value);
    if (!root.is_absolute())
      throw std::runtime_error("settings [drives]: " + key + " = \"" + value +
                               "\" is not an absolute directory");
    // Drives are numbered from 0 for a, so d becomes 3. Assignment lets an entry for c replace the
    // preset root.
    roots[key[0] - 'a'] = root;
  }
  return std::make_unique<pc::DriveTable>(roots);
}

std::unique_ptr<pc::DriveTable> WorkingDrives(const Settings& settings) {
  auto table = DrivesFromSettings(settings);
  const std::filesystem::path here = std::filesystem::current_path();
  if (!table->Locate(here))
    throw std::runtime_error("settings [drives]: the working directory " + here.string() +
                             " lies on no drive");
  return table;
}

void AttachDrives(pc::Machine& machine, const Settings& settings) {
  machine.Dos().SetDriveMap(WorkingDrives(settings));
}

}  // namespace host
