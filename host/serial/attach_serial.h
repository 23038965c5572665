#pragma once
// Puts each COM port of the machine on the host serial device the settings name.
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// [serial] com1 = /dev/ttyS0 ... com4 = /dev/ttyS3 (the defaults); an empty value leaves the
// port without a device, and "modem" puts the software modem there. lockdir = /var/lock: where
// the UUCP lock files go. dial = and hangup = : the software modem's commands. A modem port
// without a dial command, or a command with an unclosed quote, throws std::runtime_error.
void AttachSerial(pc::Machine& machine, const Settings& settings);

}  // namespace host
