// SPDX-License-Identifier: MIT
#pragma once
// `tavotool history`: the entries of the data directory's history journals, newest first.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace tavotool {

struct HistoryOptions {
  std::string data;
  std::string program;               // phone, check, calendar, edit; empty for all
  std::string since;                 // YYYY-MM-DD, local time; empty for all
  std::string file;                  // a data file's name; empty for all
  std::optional<std::size_t> count;  // the newest this many
  bool json = false;
};

// Adds `history` to `app`, filling `options`.
CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions& options, const std::string& data);

// One line an entry, newest first: its id (FILE:OFFSET, for `restore`), the local time, the
// program, the operation, the file and place, and the bytes before and after as text (code page
// 437 as UTF-8, control characters escaped); with `json`, one object a line. Throws InputError
// on a bad --since.
void ListHistory(const HistoryOptions& options, std::ostream& out);

}  // namespace tavotool
