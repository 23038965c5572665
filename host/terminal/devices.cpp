#include "host/terminal/devices.h"

namespace host {

// No device has a host side yet: the machine answers as a PC without printer or serial ports
// connected, and drive C: is the host's file system as the machine sets it up.
AttachedDevices AttachDevices(pc::Machine& /*machine*/, const Settings& /*settings*/) {
  return {};
}

}  // namespace host
