// SPDX-License-Identifier: MIT
// Host errors as DOS errors (see file_error.h).
#include "kit/files/file_error.h"

#include <cerrno>

namespace kit {

// Turns a host error into a ServiceError by grouping errno values under DOS error numbers. The
// error is returned, not thrown, so the caller decides how to raise it.
ServiceError FileError(std::error_code ec, const std::string& name) {
  const std::string reason = " (" + ec.message() + ")";
  // The cases below are errno values, which only the generic category is sure to use; a code from
  // another category could share a number and mean something else.
  if (ec.category() != std::generic_category())
    return {err::kPathFileAccess, "Path/File access error: " + name + reason};
  switch (ec.value()) {
    case ENOENT:
      return {err::kFileNotFound, "File not found: " + name};
    case ENOTDIR:
      return {err::kPathNotFound, "Path not found: " + name};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return {err::kPathFileAccess, "Path/File access error: " + name + reason};
    case ENOSPC:
    case EDQUOT:
      return {err::kDiskFull, "Disk full: " + name + reason};
    case EEXIST:
      return {err::kFileExists, "File already exists: " + name};
    case ENAMETOOLONG:
      return {err::kBadFileName, "Bad file name: " + name};
    default:
      return {err::kDeviceIo, "Device I/O error: " + name + ": " + ec.message()};
  }
}

}  // namespace kit
