// SPDX-License-Identifier: MIT
#pragma once
// The register file (fixed 60-byte records, no header) and MONEY.FIL, which names it. Nothing
// here draws: an import or export tool links this as the program does.
#include <functional>
#include <string>
#include <string_view>

#include "checkbook/record.h"

namespace kit {
class Context;
}

namespace checkbook {

inline constexpr std::string_view kAccountFile = "MONEY.FIL";

struct Account {
  std::string register_name;  // used unchanged: a name in the current directory, or a path
  std::string title;
};
// Items 1 and 2 of MONEY.FIL; each failing read goes to the program's error policy.
Account ReadAccount(kit::Context& k);

// Length / 60, halves to the even neighbour.
long RecordCount(long length_bytes);

// The register, open from start to exit under one file number. Single records are read and
// written under the program's error policy. The operations over many records (insert, delete,
// recalculation, cleared sum, compaction) throw kit::ServiceError at their first failure; insert
// and delete then leave the file as it was.
class RegisterFile {
 public:
  explicit RegisterFile(kit::Context& k) : k_(k) {}
  RegisterFile(const RegisterFile&) = delete;
  RegisterFile& operator=(const RegisterFile&) = delete;

  // Opens (creating it when missing), counts and seeds an empty file with SeedRecord.
  void Open(std::string name);
  bool IsOpen() const;
  const std::string& Name() const { return name_; }
  long Count() const { return count_; }

  Record Read(long n);
  void Write(long n, const Record& r);

  // Records p..count move up by one (p from 1 to count + 1) and `r` goes in as record p, in one
  // step of the kit's record insert.
  void Insert(long p, const Record& r);
  // Records p+1..count move down by one and the file ends after the last live record.
  void Delete(long p);

  // Balances from record p to the end: each the one before (0 before record 1) plus its amount,
  // in single precision; then the balance file. `visit` sees each new balance as it is written.
  // Returns the last balance.
  using BalanceVisit = std::function<void(long record, float balance)>;
  float Recalculate(long p, const BalanceVisit& visit = {});
  // At start, the balances as a finished recalculation leaves them: a run killed between a
  // record's write and its recalculation, or an import killed between the register's replace
  // and the balance file's, left them stale. From the first balance that is not the one before
  // plus its amount, added in single precision as Recalculate adds, the balances are computed
  // again; a balance file that does not hold the last balance is written anew. Whether anything
  // was mended.
  bool MendBalances();
  // The single-precision sum of the amounts of the records marked cleared.
  float ClearedSum();

  // At exit: an empty register is deleted (the next start seeds it anew); one with records
  // beyond its count is replaced by a copy of its live records; either way the file is closed.
  bool NeedsCompaction();
  void CloseAtExit();

 private:
  kit::Context& k_;
  std::string name_;
  int file_ = 0;
  long count_ = 0;
};

}  // namespace checkbook
