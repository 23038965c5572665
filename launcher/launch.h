// SPDX-License-Identifier: MIT
#pragma once
// The module launcher `tavo`: starts one module the way the menu shell does, with the launch
// token as its whole command line, in the data directory.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace launcher {

struct Start {
  std::string program;  // TAVOPHON, TAVOEDIT, KASSARIO or TAVOCALE
  std::filesystem::path data;
};
struct ShowHelp {};
struct ShowVersion {};
struct Refuse {
  std::string message;
};
using Request = std::variant<Start, ShowHelp, ShowVersion, Refuse>;

// Arguments after the launcher's own name; default_data is where the data lives without --data.
Request ParseArguments(const std::vector<std::string>& args,
                       const std::filesystem::path& default_data);

// Creates the data directory when missing, with a colour CONFIG.IFO, and copies each shipped
// file (CATEGORY.IFO) the directory does not have yet. Throws std::runtime_error.
void PrepareDataDirectory(const std::filesystem::path& data,
                          const std::vector<std::filesystem::path>& shipped);

// For the checkbook register: a first MONEY.FIL, naming the register CHECKING.DAT and the title
// "Checking Account", when the directory has none. Throws std::runtime_error.
void PrepareAccount(const std::filesystem::path& data);

// What the menu shell leaves for the page editor, where the data directory lacks it: an APP.DAT
// naming the page MENU1.DAT (a bare name: the page lies in the data directory), and
// CDIRTREE.001, drive C:'s directory list, made by running `tree_program` C:CDIRTREE.001 there.
// Returns a notice for the user when the list could not be made (the editor runs without it);
// throws std::runtime_error when APP.DAT cannot be written.
std::string PrepareForPageEditor(const std::filesystem::path& data,
                                 const std::filesystem::path& tree_program);

// Changes into the data directory and replaces this process with the program. Returns only
// when that failed, with the reason.
std::string Exec(const std::filesystem::path& program, const std::filesystem::path& data,
                 const std::string& token);

extern const char* const kHelp;

}  // namespace launcher
