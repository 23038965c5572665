// DIALER.DAT: opening (and seeding), the page of entries the list shows, and compaction.
#include <algorithm>
#include <functional>

#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "phone/program.h"

namespace phone {
namespace {

// Compaction copies this many records per read and write.
constexpr long kCopyBlock = 4096;
// A scan reads this many at a time: a block that stays below the allocator's threshold for
// mapping fresh pages, so each read reuses the memory of the one before.
constexpr long kScanBlock = 1024;

}  // namespace

long PhoneBook::RecordCount(int file, std::size_t record_size) {
  return kit::RoundHalfEven(static_cast<double>(k_.Files().Length(file)) /
                            static_cast<double>(record_size));
}

void PhoneBook::CreateEmpty(std::string_view dos_name) {
  kit::FileTable& files = k_.Files();
  const int n = files.FreeFileNumber();
  files.Open(n, dos_name, kit::FileMode::kOutput);
  files.Close(n);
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
  list_.entries = filled;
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
  kit::FileTable& files = k_.Files();
  if (RecordCount(directory_file_, PhoneEntry::kSize) <= list_.count) {
    files.Close(directory_file_);
    return;
  }
  kit::Locate(k_, 21, 4);
  kit::PutLine(k_, "Cleaning Up. . ." + std::string(45, ' '));
  files.Close(directory_file_);
  CreateEmpty(kWorkName);

  // Whole blocks first, then the records that do not fill one.
  const long count = list_.count;
  const long blocks = count / kCopyBlock;
  const auto copy = [&](long first, long last, long record_length) {
    const int from = files.FreeFileNumber();
    files.Open(from, kDirectoryName, kit::FileMode::kRandom, static_cast<int>(record_length));
    const int to = files.FreeFileNumber();
    files.Open(to, kWorkName, kit::FileMode::kRandom, static_cast<int>(record_length));
    for (long r = first; r <= last; ++r) files.WriteRecord(to, r, files.ReadRecord(from, r));
    files.Close(from);
    files.Close(to);
  };
  if (blocks > 0) copy(1, blocks, kCopyBlock * static_cast<long>(PhoneEntry::kSize));
  copy(blocks * kCopyBlock + 1, count, PhoneEntry::kSize);

  const int work = files.FreeFileNumber();
  files.Open(work, kWorkName, kit::FileMode::kRandom, PhoneEntry::kSize);
  const long kept = RecordCount(work, PhoneEntry::kSize);
  files.Close(work);
  // Renamed over the old directory, so a failure at any point leaves one whole directory.
  if (kept > 0) {
    files.Replace(kWorkName, kDirectoryName);
  } else {
    files.Delete(kWorkName);
    files.Delete(kDirectoryName);
  }
}

}  // namespace phone
