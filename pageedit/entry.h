// SPDX-License-Identifier: MIT
#pragma once
// One application of a menu page as the editor holds it, and the text helpers its fields need.
#include <cstddef>
#include <string>
#include <string_view>

namespace pageedit {

inline constexpr int kEntries = 20;
// The widths of the editing fields, which are also the longest values the editor keeps.
inline constexpr std::size_t kTitleWidth = 30, kDirectoryWidth = 59, kRunFileWidth = 60,
                             kPageTitleWidth = 21;
// In front of the run file when the shell is to ask for parameters; also the listing's stand-in
// for an empty title while it is sorted.
inline constexpr char kParametersMark = '\xFE';
inline constexpr char kSortPlaceholder = '\xFE';

struct Entry {
  std::string title;
  std::string drive = "C:";
  std::string directory;
  std::string run_file;
  std::string code = "B";  // A, Y, B or N: password and fast load
  double check = 0;
  std::string password;  // the scrambled password, or the no-password mark
  // The entry editor's flags, "Y" or "N".
  std::string password_wanted = "N";
  std::string fast_load = "Y";
  std::string parameters = "N";
};

Entry FreeSlot();
// Code letters Y and A ask for the password.
bool Protected(const Entry& e);

// Cut to `width`, or blank-filled up to it.
std::string Fit(std::string_view text, std::size_t width);
std::string Cut(std::string_view text, std::size_t width);
std::string Trim(std::string_view text);  // without leading and trailing blanks
// Double quotes become blanks, so a stored text never ends its quoted item early.
std::string Unquoted(std::string text);

}  // namespace pageedit
