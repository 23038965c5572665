// SPDX-License-Identifier: MIT
#pragma once
// Puts each COM port of the machine on the host serial device the settings name.
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// [serial] com1 = /dev/ttyS0 ... com4 = /dev/ttyS3 (the defaults); an empty value leaves the
// port without a device, and "modem" puts the software modem there. lockdir = /var/lock: where
// the UUCP lock files go. dial = and hangup = : the software modem's commands.
void AttachSerial(pc::Machine& machine, const Settings& settings);

// Throws std::runtime_error naming the key when a port is the modem but no dial command is set,
// or when a command has an unclosed quote: a settings error, found before the screen is taken.
void CheckSerialSettings(const Settings& settings);

}  // namespace host
