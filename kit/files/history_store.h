// SPDX-License-Identifier: MIT
#pragma once
// The history store: the hidden folder .history/ in a data directory, which no DOS listing shows
// and which travels with the data: the journals, the move files, the work files found at start
// that may be the only whole copy of their file, the trash and the sync state (docs/history.md
// gives the layout).
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kit {

// The store's folder for the data files in `data_dir` (which need not exist yet).
std::filesystem::path HistoryFolder(const std::filesystem::path& data_dir);

// Makes the store's folder for `data_dir` when it is missing (mode 0700).
std::error_code MakeHistoryFolder(const std::filesystem::path& data_dir);

// The store's own file for the data file `data_file` (its symlinks followed): in the store of
// its directory, named as the file is on disk and then `suffix` (".journal", ".move").
std::filesystem::path StoreFileOf(const std::filesystem::path& data_file, std::string_view suffix);

// Moves `leftover`, a work file found beside `target`, into the store's kept/ folder as
// kept/TARGET/STAMP.WORKNAME (STAMP the UTC time it was found, made unique), where the user can
// list it and move it back. The leftover and the store share the target's directory, so the
// move is a rename: it never copies and never leaves half a file.
std::error_code KeepLeftover(const std::filesystem::path& leftover,
                             const std::filesystem::path& target);

// The user's trash where the freedesktop.org trash layout puts it:
// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
std::filesystem::path TrashFolder();

// Moves `file`, deleted whole, to the trash (files/NAME, with info/NAME.trashinfo giving its
// place and the time), so a file manager can put it back; a name already there gets ".2",
// ".3"... Where the trash cannot take it by a rename (on another file system, or not
// writable), it goes into the store's trash/ folder as STAMP.NAME instead. Never copied, never
// lost.
std::error_code MoveToTrash(const std::filesystem::path& file);

}  // namespace kit
