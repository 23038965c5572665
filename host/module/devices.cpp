// SPDX-License-Identifier: MIT
#include "host/module/devices.h"

#include "host/commands/command_runner.h"
#include "host/drives/drives.h"
#include "host/printer/attach.h"
#include "host/serial/attach_serial.h"

namespace host {

DeviceSetup SetUpDevices(const Settings& settings) {
  CheckSerialSettings(settings);
  return {WorkingDrives(settings), PrinterSinkFromSettings(settings)};
}

// The serial ports go on the host devices the settings name, LPT1 on the print queue or file
// they name, the drive letters on their directories, and programs run through posix_spawn (the
// machine owns them all).
void AttachDevices(pc::Machine& machine, const Settings& settings, DeviceSetup setup,
                   TerminalHooks terminal) {
  AttachSerial(machine, settings);
  machine.Dos().SetDriveMap(std::move(setup.drives));
  machine.Printer().SetSink(std::move(setup.printer));
  AttachCommands(machine, std::move(terminal));
}

}  // namespace host
