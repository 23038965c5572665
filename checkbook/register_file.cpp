// SPDX-License-Identifier: MIT
// MONEY.FIL and the register file: counting, seeding, record moves, the balance recalculation,
// the cleared sum and the clean-up at exit.
#include "checkbook/register_file.h"

#include <algorithm>
#include <cstring>

#include "checkbook/balance_file.h"
#include "checkbook/register_blocks.h"
#include "kit/console/numbers.h"
#include "kit/console/system.h"
#include "kit/context/context.h"

namespace checkbook {
namespace {

// The passes over the whole register read and write this many records at a time.
constexpr long kBlockRecords = 4096;
// Byte offsets inside one 60-byte record: the cleared mark is the single byte at 51, the amount
// follows it, and the balance fills the last four bytes, 56 to 59.
constexpr std::size_t kAmountAt = 52, kBalanceAt = 56, kClearedAt = 51;

// Reads records 1 to `count` in blocks and hands each to `visit` (its bytes, its number) until
// `visit` answers false; whether every record was visited.
template <typename Visit>
bool VisitRecords(RegisterBlocks& blocks, long count, Visit visit) {
  for (long first = 1; first <= count; first += kBlockRecords) {
    const long records = std::min(kBlockRecords, count - first + 1);
    const std::string block = blocks.Read(first, records);
    for (long i = 0; i < records; ++i)
      if (!visit(block.data() + static_cast<std::size_t>(i) * kRecordSize, first + i)) return false;
  }
  return true;
}

}  // namespace

Account ReadAccount(kit::Context& k) {
  kit::FileTable& files = k.Files();
  kit::OpenedFile n(files, kAccountFile, kit::FileMode::kInput);
  Account a;
  if (files.IsOpen(*n)) {
    a.register_name = files.ReadItem(*n);
    a.title = files.ReadItem(*n);
  }
  n.Close();
  return a;
}

// 150 bytes give 2.5 and count 2; 90 bytes give 1.5 and also count 2, so a partial last record may
// count or not.
long RecordCount(long length_bytes) {
  return kit::RoundHalfEven(static_cast<double>(length_bytes) / static_cast<double>(kRecordSize));
}

void RegisterFile::Open(std::string name) {
  name_ = std::move(name);
  kit::FileTable& files = k_.Files();
  file_ = files.FreeFileNumber();
  files.Open(file_, name_, kit::FileMode::kRandom, static_cast<int>(kRecordSize));
  if (!IsOpen()) return;
  count_ = RecordCount(files.Length(file_));
  // Up to 30 bytes also round to no records, so such a stub gets the seed record written over its
  // start.
  if (count_ == 0) {
    Write(1, SeedRecord(kit::TodayText(k_)));
    count_ = 1;
  }
}

bool RegisterFile::IsOpen() const {
  return file_ != 0 && k_.Files().IsOpen(file_);
}

Record RegisterFile::Read(long n) {
  return Record::Parse(k_.Files().ReadRecord(file_, n));
}

void RegisterFile::Write(long n, const Record& r) {
  k_.Files().WriteRecord(file_, n, r.Serialize());
}

void RegisterFile::Insert(long p, const Record& r) {
  RegisterBlocks(k_, file_).Insert(p, count_, r.Serialize());
  ++count_;
}

void RegisterFile::Delete(long p) {
  RegisterBlocks(k_, file_).Delete(p, count_);
  --count_;
}

float RegisterFile::Recalculate(long p, const BalanceVisit& visit) {
  float balance = 0;
  {
    // The balance file after it goes by the program's policy again.
    RegisterBlocks blocks(k_, file_);
    if (p > 1) balance = LoadSingle(blocks.Read(p - 1, 1).data() + kBalanceAt);
    for (long first = p; first <= count_; first += kBlockRecords) {
      const long records = std::min(kBlockRecords, count_ - first + 1);
      std::string block = blocks.Read(first, records);
      for (long i = 0; i < records; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kRecordSize;
        balance = balance + LoadSingle(block.data() + at + kAmountAt);
        StoreSingle(block.data() + at + kBalanceAt, balance);
        if (visit) visit(first + i, balance);
      }
      blocks.Write(first, block);
    }
  }
  WriteBalanceFile(k_, name_, balance);
  return balance;
}

bool RegisterFile::MendBalances() {
  float balance = 0;
  long wrong = 0;
  {
    RegisterBlocks blocks(k_, file_);
    VisitRecords(blocks, count_, [&](const char* record, long n) {
      balance = balance + LoadSingle(record + kAmountAt);
      // Compared as stored, so a balance that is not a number is no reason to mend it each time.
      char stored[4];
      StoreSingle(stored, balance);
      if (std::memcmp(stored, record + kBalanceAt, sizeof stored) == 0) return true;
      wrong = n;
      return false;
    });
  }
  if (wrong != 0) {
    Recalculate(wrong);
    return true;
  }
  if (BalanceFileHolds(k_, name_, balance)) return false;
  WriteBalanceFile(k_, name_, balance);
  return true;
}

float RegisterFile::ClearedSum() {
  RegisterBlocks blocks(k_, file_);
  float sum = 0;
  VisitRecords(blocks, count_, [&](const char* record, long) {
    if (record[kClearedAt] == kClearedMark) sum = sum + LoadSingle(record + kAmountAt);
    return true;
  });
  return sum;
}

bool RegisterFile::NeedsCompaction() {
  if (!IsOpen()) return false;
  // Ten records need 600 bytes: a length of 620 also counts 10 and asks for compaction, 590 counts
  // 10 but does not.
  return k_.Files().Length(file_) > count_ * static_cast<long>(kRecordSize);
}

void RegisterFile::CloseAtExit() {
  if (!IsOpen()) return;
  // Asked before the close, because the length is read through the open file number.
  const bool compact = NeedsCompaction();
  k_.Files().Close(file_);
  if (count_ == 0)
    k_.Files().Delete(name_);
  else if (compact)
    ReplaceWithFirstRecords(k_, name_, count_);
}

}  // namespace checkbook
