// SPDX-License-Identifier: MIT
// Block I/O on the register and its compaction through TEMP.TMP (see register_blocks.h).
#include "checkbook/register_blocks.h"

#include <algorithm>

#include "checkbook/record.h"
#include "kit/context/context.h"
#include "kit/files/file_error.h"
#include "kit/files/replace.h"
#include "pc/machine.h"

namespace checkbook {
namespace {

// Moves runs of 60-byte records between memory and the register over one descriptor held for the
// object's lifetime, and turns system error numbers into service errors that name the file.
// Records are counted from 1 and become byte offsets just for positioned reads and writes; insert
// and delete pass record numbers on. Compaction reads the kept records through the same class and
// writes them to a temporary file, which replaces the register only at the commit.
constexpr long kCopyRecords = 16 * 1024;

std::filesystem::path HostPathOf(kit::Context& k, std::string_view dos_name) {
  auto p = k.Machine().Dos().HostPath(dos_name);
  if (!p)
    throw kit::ServiceError(kit::err::kPathNotFound, "Path not found: " + std::string(dos_name));
  return *p;
}

}  // namespace

RegisterBlocks::RegisterBlocks(kit::Context& k, int file) : k_(k), file_(file), throwing_(k) {}

std::string RegisterBlocks::Read(long first, long records) {
  return k_.Files().ReadRecords(file_, first, records);
}

void RegisterBlocks::Write(long first, std::string_view bytes) {
  k_.Files().WriteRecords(file_, first, bytes);
}

void RegisterBlocks::Insert(long record, long count, std::string_view bytes) {
  k_.Files().InsertRecord(file_, record, count, bytes);
}

void RegisterBlocks::Delete(long record, long count) {
  k_.Files().DeleteRecord(file_, record, count);
}

void ReplaceWithFirstRecords(kit::Context& k, std::string_view dos_name, long records) {
  const kit::ThrowingFailures throwing(k);
  kit::OpenedFile register_file(k.Files(), dos_name, kit::FileMode::kRandom,
                                static_cast<int>(kRecordSize));
  RegisterBlocks from(k, *register_file);
  kit::FileReplace replace;
  // The register is named, with the reason, unless the work file itself is in the way.
  if (const std::error_code ec = replace.Begin(HostPathOf(k, dos_name), kCompactionWorkName))
    throw kit::FileError(
        ec, std::string(ec == std::errc::file_exists ? kCompactionWorkName : dos_name));
  for (long first = 1; first <= records; first += kCopyRecords) {
    // A failing read throws; the replace dropped on the way out removes TEMP.TMP.
    const std::string block = from.Read(first, std::min(kCopyRecords, records - first + 1));
    if (const std::error_code ec = replace.Write(block))
      throw kit::FileError(ec, std::string(kCompactionWorkName));
  }
  // The surplus bytes the compaction cuts go into the history first.
  const long keep = records * static_cast<long>(kRecordSize);
  const long surplus = k.Files().Length(*register_file) - keep;
  if (surplus > 0) {
    std::string cut = from.Read(records + 1, (surplus + kRecordSize - 1) / kRecordSize);
    cut.resize(static_cast<std::size_t>(surplus));
    k.Files().RecordChange(dos_name, "compaction", static_cast<std::uint64_t>(keep), std::move(cut),
                           {});
  }
  if (const std::error_code ec = replace.Commit()) throw kit::FileError(ec, std::string(dos_name));
  register_file.Close();
}

}  // namespace checkbook
