// SPDX-License-Identifier: MIT
#include "tavotool/replace.h"

#include <stdexcept>
#include <string>

#include "kit/files/journal.h"
#include "kit/files/replace.h"
#include "tavotool/data_files.h"

namespace tavotool {

void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  // The file as it was goes into its history first, so the whole import can be taken back.
  kit::JournalEntry entry;
  entry.program = "tavotool";
  entry.operation = "import";
  entry.before = ReadWholeFile(target, true);
  if (const std::error_code ec = kit::AppendJournal(target, std::move(entry)))
    throw std::runtime_error(kit::JournalPath(target).string() + ": " + ec.message());
  if (const std::error_code ec = kit::ReplaceFile(target, bytes))
    throw std::runtime_error(target.string() + ": " + ec.message());
}

}  // namespace tavotool
