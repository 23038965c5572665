#pragma once
// Block reads and writes on the register file, for the operations over many records.
//
// Stands in for the kit's record-delete and whole-file replace primitives until they land
// (swap these calls for them then): the kit's file table reads one record per call and has no
// truncation. Every failure is a kit::ServiceError naming the file.
#include <string>
#include <string_view>

namespace kit {
class Context;
}

namespace checkbook {

class RegisterBlocks {
 public:
  RegisterBlocks(kit::Context& k, std::string_view dos_name);
  ~RegisterBlocks();
  RegisterBlocks(const RegisterBlocks&) = delete;
  RegisterBlocks& operator=(const RegisterBlocks&) = delete;

  // `records` records from `first` (from 1); past the end of the file zero bytes.
  std::string Read(long first, long records);
  void Write(long first, std::string_view bytes);
  // Moves `records` records from `from` to `to` with one read and one write; on failure the
  // file is as it was.
  void Move(long from, long to, long records);
  // Cuts the file after `records` records, with SIGINT, SIGTERM and SIGHUP held across.
  void Truncate(long records);

 private:
  [[noreturn]] void Fail(int error);
  kit::Context& k_;
  std::string name_;
  int fd_ = -1;
};

// Replaces the register `dos_name` by its first `records` records: copied to TEMP.TMP, created
// afresh in the register's own directory with the register's mode, synced, and renamed over
// the register. On failure the register stays as it was and TEMP.TMP is removed.
void ReplaceWithFirstRecords(kit::Context& k, std::string_view dos_name, long records);

}  // namespace checkbook
