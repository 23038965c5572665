// SPDX-License-Identifier: MIT
// DIALER.DAT: opening (and seeding), the page of entries the list shows, and leaving it.
#include <algorithm>
#include <functional>

#include "kit/console/numbers.h"
#include "phone/program.h"

namespace phone {
namespace {

// A scan reads this many at a time: a block that stays below the allocator's threshold for
// mapping fresh pages, so each read reuses the memory of the one before.
constexpr long kScanBlock = 1024;

}  // namespace

long PhoneBook::RecordCount(int file, std::size_t record_size) {
  return kit::RoundHalfEven(static_cast<double>(k_.Files().Length(file)) /
                            static_cast<double>(record_size));
}

void PhoneBook::OpenDirectory() {
  kit::FileTable& files = k_.Files();
  directory_file_ = files.FreeFileNumber();
  files.Open(directory_file_, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  list_.count = static_cast<int>(RecordCount(directory_file_, PhoneEntry::kSize));
  if (list_.count == 0) {
    files.WriteRecord(directory_file_, 1, SeedEntry().Serialize());
    list_.count = 1;
  }
  // A long directory first shows its last 12 entries and the bottom-of-file row.
  list_.top = std::max(list_.count - 11, 1);
}

void PhoneBook::LoadPage() {
  int filled = 0;
  for (; filled < kPageRows; ++filled) {
    const long record = list_.top + filled;
    if (record > list_.count) break;
    page_[static_cast<std::size_t>(filled)] =
        PhoneEntry::Parse(k_.Files().ReadRecord(directory_file_, record));
  }
  list_.loaded = filled;
}

bool PhoneBook::ScanDirectory(int file, const std::function<bool(std::string_view record)>& visit) {
  kit::FileTable& files = k_.Files();
  files.Open(file, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  const long count = RecordCount(file, PhoneEntry::kSize);
  files.Close(file);
  files.Open(file, kDirectoryName, kit::FileMode::kRandom,
             static_cast<int>(kScanBlock * static_cast<long>(PhoneEntry::kSize)));
  for (long first = 1; first <= count; first += kScanBlock) {
    const std::string block = files.ReadNextRecord(file);
    const long last = std::min(count, first + kScanBlock - 1);
    for (long r = first; r <= last; ++r) {
      const auto at = static_cast<std::size_t>(r - first) * PhoneEntry::kSize;
      if (!visit(std::string_view(block).substr(at, PhoneEntry::kSize))) return false;
    }
  }
  return true;
}

void PhoneBook::CompactDirectory() {
  // Deletes cut the file to the live count as they go, so only an emptied directory is left to
  // remove: the next pass seeds a new one.
  kit::FileTable& files = k_.Files();
  files.Close(directory_file_);
  if (list_.count == 0) files.Delete(kDirectoryName);
}

}  // namespace phone
