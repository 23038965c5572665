// SPDX-License-Identifier: MIT
// Block I/O on the register and its compaction through TEMP.TMP (see register_blocks.h).
#include "checkbook/register_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "checkbook/record.h"
#include "kit/context/context.h"
#include "kit/files/file_error.h"
#include "kit/files/positioned_io.h"
#include "kit/files/records.h"
#include "kit/files/regular_file.h"
#include "kit/files/replace.h"
#include "pc/machine.h"

namespace checkbook {
namespace {

constexpr long kCopyRecords = 16 * 1024;

off_t Offset(long record) {
  return static_cast<off_t>(record - 1) * static_cast<off_t>(kRecordSize);
}

std::filesystem::path HostPathOf(kit::Context& k, std::string_view dos_name) {
  auto p = k.Machine().Dos().HostPath(dos_name);
  if (!p)
    throw kit::ServiceError(kit::err::kPathNotFound, "Path not found: " + std::string(dos_name));
  return *p;
}

}  // namespace

RegisterBlocks::RegisterBlocks(kit::Context& k, std::string_view dos_name)
    : k_(k), name_(dos_name) {
  std::error_code ec;
  fd_ = kit::OpenRegular(HostPathOf(k_, dos_name), O_RDWR, 0, ec);
  if (fd_ < 0) throw kit::FileError(ec, name_);
}

RegisterBlocks::~RegisterBlocks() {
  if (fd_ >= 0) ::close(fd_);
}

void RegisterBlocks::Fail(int error) {
  throw kit::FileError({error, std::generic_category()}, name_);
}

std::string RegisterBlocks::Read(long first, long records) {
  // Past the end of the file the rest stays zero.
  std::string bytes(static_cast<std::size_t>(records) * kRecordSize, '\0');
  if (kit::ReadAt(fd_, bytes.data(), bytes.size(), static_cast<std::uint64_t>(Offset(first))) < 0)
    Fail(errno);
  return bytes;
}

void RegisterBlocks::Write(long first, std::string_view bytes) {
  if (const std::error_code ec =
          kit::WriteAt(fd_, bytes, static_cast<std::uint64_t>(Offset(first))))
    Fail(ec.value());
}

void RegisterBlocks::Insert(long record, long count, std::string_view bytes) {
  if (const std::error_code ec = kit::InsertRecord(fd_, static_cast<std::uint64_t>(record),
                                                   static_cast<std::uint64_t>(count), bytes))
    Fail(ec.value());
}

void RegisterBlocks::Delete(long record, long count) {
  if (const std::error_code ec = kit::DeleteRecord(fd_, static_cast<std::uint64_t>(record),
                                                   static_cast<std::uint64_t>(count), kRecordSize))
    Fail(ec.value());
}

void ReplaceWithFirstRecords(kit::Context& k, std::string_view dos_name, long records) {
  RegisterBlocks from(k, dos_name);
  kit::FileReplace replace;
  // The register is named, with the reason, unless the work file itself is in the way.
  if (const std::error_code ec = replace.Begin(HostPathOf(k, dos_name), kCompactionWorkName))
    throw kit::FileError(ec, std::string(ec == std::errc::file_exists ? kCompactionWorkName : dos_name));
  for (long first = 1; first <= records; first += kCopyRecords) {
    // A failing read throws; the replace dropped on the way out removes TEMP.TMP.
    const std::string block = from.Read(first, std::min(kCopyRecords, records - first + 1));
    if (const std::error_code ec = replace.Write(block))
      throw kit::FileError(ec, std::string(kCompactionWorkName));
  }
  if (const std::error_code ec = replace.Commit()) throw kit::FileError(ec, std::string(dos_name));
}

}  // namespace checkbook
