// SPDX-License-Identifier: MIT
#pragma once
// How a failing file or device service reaches the program, and how a program leaves from deep
// inside its work.
#include <string>

#include "kit/files/file_error.h"

namespace kit {

// What the program chose to happen on a ServiceError.
enum class ErrorPolicy {
  kEndWithReport,    // no policy of its own: the run ends and the error is reported
  kBeepAndGoOn,      // one beep, then the next step
  kRestartMainLoop,  // close all files and start the main loop again
};

// Thrown to leave the program from deep inside; caught at its entry so files and ports close.
struct ProgramEnd {
  explicit ProgramEnd(int exit_code = 0, std::string report = {})
      : exit_code(exit_code), report(std::move(report)) {}
  int exit_code;
  std::string report;  // shown after the terminal is restored, when not empty
};

}  // namespace kit
