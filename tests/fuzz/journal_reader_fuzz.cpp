// SPDX-License-Identifier: MIT
// A history journal of arbitrary bytes: read from its end, each entry found ends where the one
// after it begins (the first at the file's end, or where the whole entries from the start end,
// past a torn tail) and encodes back to its own bytes, its id its offset plus what a leading
// prune mark adds; read from its start by headers, each entry lies inside the file right after
// the one before; nothing else happens.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/files/journal.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  kit::JournalEntry e;
  e.time_us = 1'800'000'000'000'000;
  e.program = "phone";
  e.operation = "delete";
  e.place = 73;
  e.before = std::string(73, 'a');
  const std::string one = kit::EncodeEntry(e);
  e.operation = "insert";
  e.before.clear();
  e.after = "new";
  const std::string two = one + kit::EncodeEntry(e);
  kit::JournalEntry mark;
  mark.kind = kit::JournalKind::kPruned;
  mark.place = 4000;
  return {one,
          two,
          two.substr(0, two.size() - 5),
          "TVJ1",
          std::string(16, '\0'),
          kit::EncodeEntry(mark) + two};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;
  static const bool store = std::filesystem::create_directory(".history");
  (void)store;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t whole = kit::WholeEntriesSize(bytes);
  if (whole > bytes.size()) std::abort();
  tavo_test::WriteFile(".history/X.DAT.journal", bytes);
  // Ids are offsets plus the place of a prune mark that begins the file.
  kit::JournalEntry head;
  std::size_t at = 0;
  const bool marked = kit::DecodeEntryEndingAt(bytes, 41, head, at) && at == 0 &&
                      head.kind == kit::JournalKind::kPruned;
  const std::uint64_t base = marked ? head.place : 0;
  std::optional<std::uint64_t> end;
  (void)kit::ReadJournalNewestFirst(
      kit::JournalPath("X.DAT"), [&](const kit::JournalEntry& e, std::uint64_t id) {
        const std::uint64_t offset = id - base;
        if (e.kind == kit::JournalKind::kPruned && offset == 0) std::abort();  // no entry
        const std::string again = kit::EncodeEntry(e);
        // Each entry ends where the one after it begins.
        const std::uint64_t ends = offset + again.size();
        const bool follows = end ? ends == *end : ends == size || ends == whole;
        if (!follows || bytes.compare(offset, again.size(), again) != 0) std::abort();
        end = offset;
        return true;
      });
  std::uint64_t next = marked ? 41 : 0;
  (void)kit::ScanJournalOldestFirst(kit::JournalPath("X.DAT"),
                                    [&](std::uint64_t id, std::int64_t, std::uint64_t length) {
                                      if (id - base != next || length < 41 || next + length > size)
                                        std::abort();
                                      next += length;
                                      return true;
                                    });
  return 0;
}
