// SPDX-License-Identifier: MIT
#pragma once
// The DOS services the programs call (int 21h), over the host file system through a drive map.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios_data.h"
#include "pc/dos_drives.h"

namespace pc {

class Machine;

// Error codes as DOS returns them in AX with the carry flag set.
namespace dos_error {
constexpr std::uint16_t kNone = 0x00;
constexpr std::uint16_t kFileNotFound = 0x02;
constexpr std::uint16_t kPathNotFound = 0x03;
constexpr std::uint16_t kTooManyOpenFiles = 0x04;
constexpr std::uint16_t kAccessDenied = 0x05;
constexpr std::uint16_t kInvalidHandle = 0x06;
constexpr std::uint16_t kInvalidDrive = 0x0F;
constexpr std::uint16_t kNoMoreFiles = 0x12;
constexpr std::uint16_t kFailOnCriticalError = 0x53;
}  // namespace dos_error

// File attributes in directory entries and search masks.
namespace dos_attr {
constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolumeLabel = 0x08,
                       kDirectory = 0x10, kArchive = 0x20;
constexpr std::uint8_t kFiles = 0x27;  // normal, read-only, hidden, system and archive files
}  // namespace dos_attr

// The record find first / find next leave in the transfer area.
namespace find_record {
constexpr std::size_t kAttribute = 0x15;
constexpr std::size_t kTime = 0x16;  // word: hour << 11 | minute << 5 | second / 2
constexpr std::size_t kDate = 0x18;  // word: (year - 1980) << 9 | month << 5 | day
constexpr std::size_t kSize = 0x1A;  // dword
constexpr std::size_t kName = 0x1E;  // 13 bytes: at most 12 characters and a zero
constexpr std::size_t kLength = 0x2B;
}  // namespace find_record

// What int 24h is told: the drive, whether it was writing, and the error code (DI's low byte).
struct CriticalError {
  int drive = 0;  // 0 = A
  bool writing = false;
  std::uint8_t code = 0;
};
namespace critical_code {
constexpr std::uint8_t kDriveNotReady = 0x02, kReadFault = 0x0B, kGeneralFailure = 0x0C;
}
// The handler's answer in AL.
enum class CriticalAnswer : std::uint8_t { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

// A DOS call's result: the error code (kNone on success) and the value AX would carry.
struct DosResult {
  std::uint16_t error = dos_error::kNone;
  std::uint32_t value = 0;
  explicit operator bool() const { return error == dos_error::kNone; }
};
struct DosText {
  std::uint16_t error = dos_error::kNone;
  std::string text;
  explicit operator bool() const { return error == dos_error::kNone; }
};

struct DosVersion {
  int major;
  int minor;
};

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // C: is / until the host attaches its own map.
  void SetDriveMap(std::unique_ptr<DriveMap> map);
  const DriveMap& Drives() const { return *drives_; }

  DosVersion Version() const;  // 30h
  int CurrentDrive();          // 19h: 0 = A
  // 0Eh: makes the drive current when it exists (no disk is touched) and returns the number of
  // drive letters, as LASTDRIVE sets it: at least five.
  int SelectDrive(int drive);
  // 47h: drive 0 is the current drive, 1 = A. The path without drive and leading "\"; a drive
  // whose directory cannot be reached raises a critical error (drive not ready).
  DosText CurrentDirectory(int drive);

  void SetTransferArea(Address area) { transfer_area_ = area; }  // 1Ah
  Address TransferArea() const { return transfer_area_; }        // 2Fh
  // 4Eh / 4Fh: the first or next entry matching the pattern and the attribute mask, written as a
  // find record into the transfer area. Hidden, system and directory entries match only when the
  // mask has their bit. Entries come in name order; host names that do not fit 8.3 never show.
  std::uint16_t FindFirst(std::string_view pattern, std::uint8_t attributes);
  std::uint16_t FindNext();

  DosResult Open(std::string_view name);             // 3Dh, AL = 0 (read): the handle
  DosResult Read(int handle, std::span<char> into);  // 3Fh: bytes read, 0 at the end
  std::uint16_t Close(int handle);                   // 3Eh

  // The host path a DOS name stands for: drive letter, root or current directory, then each
  // component matched without regard to case. None for an unknown drive or a climb above a root.
  std::optional<std::filesystem::path> HostPath(std::string_view dos_name);

  // ---- int 24h: the handler installed at vector 24h reads the error and answers.
  const CriticalError& PendingCriticalError() const { return critical_; }
  void AnswerCriticalError(CriticalAnswer answer) { answer_ = answer; }

 private:
  struct Entry {
    std::string name;
    std::uint8_t attribute;
    std::uint16_t time, date;
    std::uint32_t size;
  };
  struct Search {
    int drive;
    std::string pattern;  // eleven-byte form
    std::vector<Entry> entries;
    std::size_t next = 0;
  };
  // Calls the handler; true when it asked to retry. Ignore counts as fail: there is no data to
  // go on with, so DOS would not offer it.
  bool RetryAfterCriticalError(const CriticalError& error);
  void WriteFindRecord(const Search& search, const Entry& entry);

  Machine& machine_;
  std::unique_ptr<DriveMap> drives_;
  std::optional<int> selected_drive_;
  Address transfer_area_;
  std::map<Address, Search> searches_;  // by transfer area, as DOS keeps them in it
  struct Handle {
    int fd;
    int drive;
  };
  std::map<int, Handle> handles_;
  CriticalError critical_;
  CriticalAnswer answer_ = CriticalAnswer::kFail;
};

}  // namespace pc
