#pragma once
// The machine's outside connections for a real run: printer sink, drive map, serial ports.
// Each device joins here: a member that owns it, and the lines in AttachDevices that build it
// from its settings and attach it to the machine.
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// Owns what AttachDevices connected, for as long as the program runs; declared after the
// machine it is attached to, so it goes first.
struct AttachedDevices {};

AttachedDevices AttachDevices(pc::Machine& machine, const Settings& settings);

}  // namespace host
