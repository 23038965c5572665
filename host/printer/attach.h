// SPDX-License-Identifier: MIT
#pragma once
// LPT1's sink from the settings file's [printer] section:
//   sink = cups | file | none   (cups unless a file is named)
//   queue = NAME                (a CUPS queue; the server's default destination otherwise)
//   file = PATH                 (print runs appended to this file)
#include <memory>

#include "pc/printer.h"

namespace pc {
class Machine;
}

namespace host {

class Settings;

// None for "sink = none". Throws std::runtime_error on an unknown sink or "file" without a path.
std::unique_ptr<pc::PrinterSink> PrinterSinkFromSettings(const Settings& settings);
void AttachPrinter(pc::Machine& machine, const Settings& settings);

}  // namespace host
