// SPDX-License-Identifier: MIT
#pragma once
// The machine's outside connections for a real run: serial ports, drive map, printer sink and
// the command interpreter, each built from its settings. The machine owns what is attached.
#include <memory>

#include "host/commands/command_runner.h"
#include "host/settings/settings.h"
#include "pc/dos_drives.h"
#include "pc/machine.h"
#include "pc/printer.h"

namespace host {

// What the settings make of the devices, built before the terminal is taken over, so that a
// wrong setting is reported on a terminal left as it was.
struct DeviceSetup {
  std::unique_ptr<pc::DriveTable> drives;
  std::unique_ptr<pc::PrinterSink> printer;
};
// Throws std::runtime_error naming the setting that is wrong.
DeviceSetup SetUpDevices(const Settings& settings);

// `terminal` lets a program run by the command interpreter have the screen meanwhile.
void AttachDevices(pc::Machine& machine, const Settings& settings, DeviceSetup setup,
                   TerminalHooks terminal);

}  // namespace host
