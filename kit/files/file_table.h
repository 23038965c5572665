// SPDX-License-Identifier: MIT
#pragma once
// Files by number, as the classic BASIC runtime kept them: sequential text (read, write, append)
// and random access with fixed-length records numbered from 1.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/files/file_error.h"
#include "kit/files/replace.h"

namespace pc {
class Machine;
}

namespace kit {

enum class FileMode { kInput, kOutput, kAppend, kRandom };

// Every failure goes to `fail` (the program's error policy), which returns only when the
// program chose to go on. DOS names are found through the machine's drive map.
class FileTable {
 public:
  using FailureHandler = std::function<void(const ServiceError&)>;
  FileTable(pc::Machine& machine, FailureHandler fail)
      : machine_(machine), fail_(std::move(fail)) {}
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // From here on every change made through the record and whole-file writes below is first
  // recorded in the data file's journal in the history store (kit/files/journal.h), under the
  // program's name, so that no program records by hand. A change that cannot be recorded is
  // not made, and fails as a write to the store would. The machine's history limits say how
  // much the store keeps; with keep = 0 the history stays off.
  void RecordHistoryAs(std::string program);
  // The name the changes made meanwhile are recorded under, for as long as the scope lives
  // (kit::HistoryOperation); otherwise the primitive's: "change", "delete", "insert", "replace".
  void SetOperation(std::string operation) { operation_ = std::move(operation); }
  const std::string& Operation() const { return operation_; }
  // Records a change that the caller is about to make to `dos_name` by other means than this
  // table (a compaction's cut, a sync's write): `before` at byte `place` becomes `after`. Call
  // it before the change; false (and reported) when it cannot be recorded, and then the change
  // must not be made. Nothing is recorded, and true comes back, while the history is off.
  bool RecordChange(std::string_view dos_name, std::string_view operation, std::uint64_t place,
                    std::string before, std::string after);

  // The lowest file number not in use.
  int FreeFileNumber() const;
  // A text file opened for kOutput is written through a FileReplace and only replaces the old
  // file when closed, so a failure midway never leaves a half-written file. A write to a file
  // opened for kAppend that fails part way is cut back to where it began.
  void Open(int n, std::string_view dos_name, FileMode mode, int record_length = 128);
  bool IsOpen(int n) const { return files_.contains(n); }
  void Close(int n);  // a number not open is no error
  void CloseAll();

  // ---- sequential text
  std::string ReadItem(int n);
  // One statement reading several items: a failure midway keeps the items read before it.
  std::vector<std::string> ReadItems(int n, int count);
  std::string ReadWholeLine(int n);
  // The same line without a copy, valid until the next read of `n`; at the end of the file an
  // empty line and no failure, for readers that ask EndOfFile first.
  std::string_view ReadLine(int n);
  // Instead of lines: the input's next bytes as they are, into `into`, as many as one read gives
  // (what a line read had buffered first); 0 at the end.
  std::size_t ReadBlock(int n, std::span<char> into);
  // The input's next byte is the file's byte `place` (from 0): what was buffered goes, and a
  // place past the end reads as the end.
  void SeekInput(int n, std::uint64_t place);
  void WriteText(int n, std::string_view text);   // text, carriage return, line feed
  void WriteZoned(int n, std::string_view text);  // text, then blanks to the next 14-column zone

  // ---- random access
  std::string ReadRecord(int n, long record);  // record from 1; past the end reads zero bytes
  std::string ReadNextRecord(int n);
  void WriteRecord(int n, long record, std::string_view bytes);
  // `records` records from `first` in one read, past the end zero bytes; and whole records
  // from `first` in one write, for the work over many records.
  std::string ReadRecords(int n, long first, long records);
  void WriteRecords(int n, long first, std::string_view bytes);
  // Record `record` of the first `count` goes; the later ones move down and the file ends after
  // count - 1 records (kit/files/records.h).
  void DeleteRecord(int n, long record, long count);
  // `bytes` goes in as record `record` (1 to count + 1) of the first `count`: the later ones move
  // up one place first, and a short record is filled up with zero bytes (kit/files/records.h).
  void InsertRecord(int n, long record, long count, std::string_view bytes);

  // ---- either kind
  long Length(int n);
  bool EndOfFile(int n);

  // ---- names
  void Delete(std::string_view dos_name);
  // Deletes a file the user asked to delete whole: into the user's trash, or the history
  // store's (kit/files/history_store.h), recorded as Delete records it.
  void MoveToTrash(std::string_view dos_name);
  void Rename(std::string_view from, std::string_view to);   // fails when `to` exists
  void Replace(std::string_view from, std::string_view to);  // renames over `to` at once

  // ---- whole files (kit/files/replace.h)
  std::string ReadWholeFile(std::string_view dos_name);
  // The file's new content in one replace, through the work file the format names, if any.
  void WriteWholeFile(std::string_view dos_name, std::string_view bytes,
                      std::string_view work_name = {});
  // The same, with the content handed over a block at a time by `next_block` until it gives an
  // empty one, for content too large to build a second time in memory.
  void WriteWholeFileInBlocks(std::string_view dos_name,
                              const std::function<std::string_view()>& next_block,
                              std::string_view work_name = {});
  // At start, holding the file's data lock: finishes a record move of the file that a kill cut
  // short, and puts right what an interrupted replace of it left behind (kit/files/move_file.h,
  // replace.h).
  void RecoverAtStart(std::string_view dos_name, std::string_view work_name = {});

 private:
  struct OpenFile {
    FileMode mode;
    std::filesystem::path path;
    FileReplace replace;  // kOutput only: fd belongs to it
    int fd = -1;
    int record_length = 128;
    long next_record = 1;
    bool past_end = false;
    int column = 0;  // of the line being written
    std::string buffer;
    std::size_t buffer_pos = 0;
    bool at_end = false;        // input exhausted
    bool read_failed = false;   // reported when it happened; no "past end" after it
    bool write_failed = false;  // an output file that failed a write never replaces the old one
  };
  OpenFile* Find(int n, bool want_random);
  OpenFile* FindInput(int n);  // a sequential file opened for input
  bool Fill(OpenFile& f);      // more input; false at the end of the file or after a failed read
  bool PastEnd(OpenFile& f);   // at the end before a read: reported, unless a failure was
  int PeekByte(OpenFile& f);
  void WriteBytes(int n, OpenFile& f, std::string_view bytes);
  void Fail(int code, const std::string& what);
  void FailErrno(int error, const std::string& name);
  void FailErrno(std::error_code ec, const std::string& name);
  void Commit(OpenFile& f);
  bool WriteAtRecord(OpenFile& f, long record, std::string_view bytes);
  // Records a change of `path` before it is made; false (and reported) when it cannot be.
  bool Record(const std::filesystem::path& path, std::string_view primitive, std::uint64_t place,
              std::string before, std::string after);
  std::string ReadAtRecord(OpenFile& f, std::uint64_t at, std::size_t size);
  // The host path of a file about to be deleted, its content recorded; none (and reported)
  // when it cannot be deleted.
  std::optional<std::filesystem::path> DeletablePath(std::string_view dos_name);

  pc::Machine& machine_;
  FailureHandler fail_;
  std::string history_program_;  // empty: no history
  std::string operation_;
  std::map<int, OpenFile> files_;
};

// The operation's name for the changes made through `files` while it lives.
class HistoryOperation {
 public:
  HistoryOperation(FileTable& files, std::string operation)
      : files_(files), previous_(files.Operation()) {
    files_.SetOperation(std::move(operation));
  }
  ~HistoryOperation() { files_.SetOperation(std::move(previous_)); }
  HistoryOperation(const HistoryOperation&) = delete;
  HistoryOperation& operator=(const HistoryOperation&) = delete;

 private:
  FileTable& files_;
  std::string previous_;
};

// One file of the table under the lowest free number, closed on every way out: on the good path
// by Close, so that a failure to close is reported; when leaving through another failure by the
// destructor, quietly, since that failure is the one reported.
class OpenedFile {
 public:
  OpenedFile(FileTable& files, std::string_view dos_name, FileMode mode, int record_length = 128)
      : files_(files), n_(files.FreeFileNumber()) {
    files_.Open(n_, dos_name, mode, record_length);
  }
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  int operator*() const { return n_; }
  void Close();

 private:
  FileTable& files_;
  int n_;
  bool closed_ = false;
};

}  // namespace kit
