// SPDX-License-Identifier: MIT
#pragma once
// A failing file or device service as the classic BASIC runtime numbers it, and the one mapping
// from a host error to it that every file routine of the kit and the programs uses.
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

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

// The host error of the system call that just failed; EIO when it left none in errno.
inline std::error_code LastError() {
  return {errno ? errno : EIO, std::generic_category()};
}

// The DOS error for host error `ec` on the file `name`, in the words the runtime used. The
// host's own reason follows where several causes share one DOS error, so that the user can tell
// a read-only disk from a file without rights.
ServiceError FileError(std::error_code ec, const std::string& name);
inline ServiceError FileError(int error, const std::string& name) {
  return FileError(std::error_code(error, std::generic_category()), name);
}

}  // namespace kit
