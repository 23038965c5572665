#pragma once
// Puts each COM port of the machine on the host serial device the settings name.
#include "host/settings/settings.h"
#include "pc/machine.h"

namespace host {

// [serial] com1 = /dev/ttyS0 ... com4 = /dev/ttyS3 (the defaults); an empty value leaves the
// port without a device. lockdir = /var/lock: where the UUCP lock files go.
void AttachSerial(pc::Machine& machine, const Settings& settings);

}  // namespace host
