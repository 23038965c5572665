// SPDX-License-Identifier: MIT
#include "tavotool/replace.h"

#include <stdexcept>
#include <string>

#include "host/settings/history_settings.h"
#include "host/settings/settings.h"
#include "kit/files/journal.h"
#include "kit/files/move_file.h"
#include "tavotool/data_files.h"

namespace tavotool {
namespace {

// Turns a set error code into an exception that starts with the file's path. A clear code passes
// through, so calls can follow one another and the first failure stops the rest.
void Check(const std::filesystem::path& target, std::error_code ec) {
  if (ec) throw std::runtime_error(target.string() + ": " + ec.message());
}

// The settings file's [history] limits, read before an import does any work.
pc::HistoryLimits Limits() {
  return host::HistoryLimitsFrom(host::Settings::Load());
}

// Must run while the target still holds its old bytes, which become the entry's before side. A
// failed append throws, so the callers stop ahead of their replace.
void RecordImport(const std::filesystem::path& target, const pc::HistoryLimits& limits) {
  kit::JournalEntry entry;
  entry.program = "tavotool";
  entry.operation = "import";
  entry.before = ReadWholeFile(target, true);
  if (const std::error_code ec = kit::AppendJournal(target, std::move(entry), limits))
    throw std::runtime_error(kit::JournalPath(target).string() + ": " + ec.message());
}

}  // namespace

void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  Check(target, kit::ReplaceFile(target, bytes));
}

void ImportWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  RecordImport(target, Limits());
  ReplaceWholeFile(target, bytes);
}

kit::DataLock LockForChange(const std::filesystem::path& data_file) {
  kit::DataLock lock = kit::DataLock::Take(data_file);
  Check(data_file, kit::FinishMove(data_file));
  Check(data_file, kit::RecoverReplace(data_file));
  return lock;
}

// The limits are read in the member list, so settings that fail to load throw before a replace is
// begun.
WholeFileWriter::WholeFileWriter(const std::filesystem::path& target)
    : target_(target), limits_(Limits()) {
  Check(target_, replace_.Begin(target_));
}

void WholeFileWriter::Write(std::string_view bytes) {
  pending_ += bytes;
  // Pieces gather until at least 65536 bytes wait: 65000 stay pending, and 1000 more send all
  // 66000 in one write.
  if (pending_.size() < (1 << 16)) return;
  Check(target_, replace_.Write(pending_));
  pending_.clear();
}

void WholeFileWriter::Commit() {
  Check(target_, replace_.Write(pending_));
  pending_.clear();
  // After the last write, so a failed write leaves no history entry, and before the commit, which
  // puts the new bytes where the old ones are read from.
  RecordImport(target_, limits_);
  Check(target_, replace_.Commit());
}

}  // namespace tavotool
