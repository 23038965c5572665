// SPDX-License-Identifier: MIT
// The imported-id list: one id a line, beside the other history of the data directory.
#include "tavotool/import_history.h"

#include "kit/files/history_store.h"
#include "tavotool/data_files.h"
#include "tavotool/replace.h"

namespace tavotool {

ImportedIds::ImportedIds(const std::filesystem::path& data, const std::string& register_name) {
  // A DOS path names one file of the folder: C:\ACCT\BANK.DAT gives C__ACCT_BANK.DAT.fitid.
  std::string file = register_name + ".fitid";
  for (char& c : file)
    if (c == '\\' || c == '/' || c == ':') c = '_';
  path_ = kit::HistoryFolder(data) / file;
  const std::string text = ReadWholeFile(path_, true);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) ids_.insert(text.substr(at, end - at));
    at = end + 1;
  }
}

void ImportedIds::Add(const std::string& id) {
  if (ids_.insert(id).second) added_ += id + "\n";
}

void ImportedIds::Save() {
  if (added_.empty()) return;
  std::filesystem::create_directories(path_.parent_path());
  ReplaceWholeFile(path_, ReadWholeFile(path_, true) + added_);
  added_.clear();
}

}  // namespace tavotool
