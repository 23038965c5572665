// SPDX-License-Identifier: MIT
// The ids of the bank transactions imported before (OFX FITIDs), kept in the data directory's
// history folder so that the same statement imported again adds nothing.
#pragma once
#include <filesystem>
#include <string>
#include <unordered_set>

namespace tavotool {

class ImportedIds {
 public:
  // The ids kept for `register_name`; none when there is no such file yet.
  ImportedIds(const std::filesystem::path& data, const std::string& register_name);
  bool Has(const std::string& id) const { return ids_.count(id) != 0; }
  void Add(const std::string& id);
  // Writes the new ids, replacing the file whole; nothing when none was added.
  void Save();

 private:
  std::filesystem::path path_;
  std::unordered_set<std::string> ids_;
  std::string added_;
};

}  // namespace tavotool
