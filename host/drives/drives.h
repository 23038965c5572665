// SPDX-License-Identifier: MIT
#pragma once
// The DOS drive letters from the settings file's [drives] section ("C = /", "D = /srv/dos").
// C: is / unless the section says otherwise; the drive that holds the working directory (the data
// directory) is current at start, its current directory the working directory.
#include <memory>

#include "pc/dos_drives.h"

namespace pc {
class Machine;
}

namespace host {

class Settings;

// Throws std::runtime_error naming the entry when a key is no drive letter or a path is not
// absolute.
std::unique_ptr<pc::DriveTable> DrivesFromSettings(const Settings& settings);
// Also throws when the working directory lies on no drive, as the data files must be reachable.
std::unique_ptr<pc::DriveTable> WorkingDrives(const Settings& settings);
void AttachDrives(pc::Machine& machine, const Settings& settings);

}  // namespace host
