#pragma once
// TAVOPHON, the phone book: a directory of names, addresses and phone numbers in DIALER.DAT.
#include <string>

#include "kit/frame/frame.h"
#include "pc/machine.h"

namespace phone {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

}  // namespace phone
