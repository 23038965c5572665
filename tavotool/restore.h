// SPDX-License-Identifier: MIT
#pragma once
// `tavotool restore ID`: undoes one entry of the history journals, through the programs' record
// code and the kit's record and replace primitives, under the data file's lock; the restore is a
// change of its own, recorded as the program "tavotool" and the operation "restore".
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace tavotool {

struct RestoreOptions {
  std::string data;
  std::string id;  // FILE:OFFSET, as `tavotool history` lists it
  bool dry_run = false;
};

// Adds `restore` to `app`, filling `options`.
CLI::App* AddRestoreCommand(CLI::App& app, RestoreOptions& options, const std::string& data);

// Says on `out` what was (or, with --dry-run, would be) done. Throws UsageError for an id that
// is none, InputError for one the history does not hold, and std::runtime_error, saying why and
// that nothing was changed, for a restore refused: the data file no longer holds what the change
// made, or another process holds its lock.
void Restore(const RestoreOptions& options, std::ostream& out);

}  // namespace tavotool
