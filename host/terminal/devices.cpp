#include "host/terminal/devices.h"

#include "host/serial/attach_serial.h"

namespace host {

// The serial ports go on the host devices the settings name (the machine owns them); the printer
// is not connected yet, and drive C: is the host's file system as the machine sets it up.
AttachedDevices AttachDevices(pc::Machine& machine, const Settings& settings) {
  AttachSerial(machine, settings);
  return {};
}

}  // namespace host
