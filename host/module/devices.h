#pragma once
// The machine's outside connections for a real run: serial ports, drive map, printer sink and
// the command interpreter, each built from its settings. The machine owns what is attached.
#include "host/commands/command_runner.h"
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// `terminal` lets a program run by the command interpreter have the screen meanwhile.
void AttachDevices(pc::Machine& machine, const Settings& settings, TerminalHooks terminal);

}  // namespace host
