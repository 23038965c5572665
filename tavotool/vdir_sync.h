// SPDX-License-Identifier: MIT
#pragma once
// Two-way sync between a data file's entries and a vdir (one vCard or iCalendar file per entry,
// as address book and calendar programs and server sync tools keep them).
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

class ImportReport;

// A change to our data file, in the order they are made: every kReplace, then every kDelete
// from the last entry down, then every kAdd at the end. Each is one call through the kit's
// record or replace primitives.
struct EntryChange {
  enum Kind { kReplace, kDelete, kAdd } kind;
  std::size_t index;  // from 0, into the entries as Entries() gave them (not for kAdd)
  std::string bytes;  // the new entry (not for kDelete)
};

// One kind of data as the sync sees it: entries as bytes, and the files of the vdir.
class SyncedData {
 public:
  virtual ~SyncedData() = default;
  virtual std::string_view Name() const = 0;           // "DIALER.DAT"
  virtual std::string_view Extension() const = 0;      // ".vcf"
  virtual std::filesystem::path DataFile() const = 0;  // the file the lock is taken on
  virtual std::vector<std::string> Entries() = 0;
  // How many of an entry's first bytes name it (for pairing changed entries).
  virtual std::size_t KeyLength() const = 0;
  // The entry as the listing shows it: "\"Ann Smith\"".
  virtual std::string Describe(const std::string& entry) const = 0;
  // A new file for `entry`.
  virtual std::string NewFile(const std::string& entry, const std::string& uid) const = 0;
  // `entry`'s fields written into the file `text`, its other properties kept.
  virtual std::string Fitted(const std::string& entry, const std::string& text,
                             const std::string& file) const = 0;
  // The file `text` under another UID.
  virtual std::string WithUid(const std::string& text, const std::string& uid) const = 0;
  // The file's entry, fitted as an import fits it and reported to `report`; none when the
  // import would skip it. Throws InputError on a file that is no card or calendar.
  virtual std::optional<std::string> Read(const std::string& text, const std::string& file,
                                          ImportReport& report) const = 0;
  virtual void Apply(const std::vector<EntryChange>& changes) = 0;
};

// Brings `data` and the vdir `dir` to the same content (see docs/sync.md), under the data
// file's lock, listing each change to `out`; with `dry_run` lists what would change and changes
// nothing. State is kept in the history store of `data_dir`.
void SyncWithVdir(SyncedData& data, const std::filesystem::path& data_dir,
                  const std::filesystem::path& dir, bool dry_run, std::ostream& out);

// The two kinds that sync.
void SyncPhoneBook(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
                   bool dry_run, std::ostream& out);
void SyncNotes(const std::filesystem::path& data_dir, const std::filesystem::path& dir,
               bool dry_run, std::ostream& out);

}  // namespace tavotool
