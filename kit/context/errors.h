// SPDX-License-Identifier: MIT
#pragma once
// How a failing file or device service reaches the program, and how a program leaves from deep
// inside its work.
#include <stdexcept>
#include <string>

namespace kit {

// A failing service, numbered as the classic BASIC runtime numbers its errors.
struct ServiceError : std::runtime_error {
  ServiceError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;
};

namespace err {
constexpr int kBadFileNumber = 52, kFileNotFound = 53, kBadFileMode = 54, kFileAlreadyOpen = 55,
              kDeviceIo = 57, kFileExists = 58, kDiskFull = 61, kInputPastEnd = 62,
              kBadRecordNumber = 63, kBadFileName = 64, kPermissionDenied = 70,
              kPathFileAccess = 75, kPathNotFound = 76, kDeviceTimeout = 24, kDeviceFault = 25,
              kOutOfPaper = 27, kIllegalCall = 5;
}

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
