// SPDX-License-Identifier: MIT
#pragma once
// Block reads and writes on the register, for the operations over many records, through the
// register's number in the kit's file table; the insert, the delete and the compaction go through
// the kit's primitives (kit/files/). Every failure is a kit::ServiceError naming the file,
// whatever the error policy, so that a multi-record step stops where it failed.
#include <string>
#include <string_view>

#include "kit/context/context.h"

namespace checkbook {

class RegisterBlocks {
 public:
  // `file` is the register's number in the file table, open for random access.
  RegisterBlocks(kit::Context& k, int file);
  RegisterBlocks(const RegisterBlocks&) = delete;
  RegisterBlocks& operator=(const RegisterBlocks&) = delete;

  // `records` records from `first` (from 1); past the end of the file zero bytes.
  std::string Read(long first, long records);
  void Write(long first, std::string_view bytes);
  // Puts `bytes` in as record `record` of the first `count`: the kit's record insert, which
  // moves the later ones up and grows the file first, with the signals that end the program held.
  void Insert(long record, long count, std::string_view bytes);
  // Deletes record `record` of the first `count`: the kit's record delete, which moves the later
  // ones down and cuts the file, with the same signals held across both.
  void Delete(long record, long count);

 private:
  kit::Context& k_;
  int file_;
  kit::ThrowingFailures throwing_;
};

// The compaction's work file.
inline constexpr std::string_view kCompactionWorkName = "TEMP.TMP";

// Replaces the register `dos_name` by its first `records` records through the kit's whole-file
// replace: copied to TEMP.TMP in the register's real directory, with the register's mode and
// owner, synced, and renamed over the register. On failure the register stays as it was and
// TEMP.TMP is removed.
void ReplaceWithFirstRecords(kit::Context& k, std::string_view dos_name, long records);

}  // namespace checkbook
