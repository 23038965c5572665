// SPDX-License-Identifier: MIT
#pragma once
// The category lists: CATEGORY.IFO (the default, only read) and the account's own list, 4
// deposit and 17 withdraw lines of a 22-character name and a 9-character code.
#include <array>
#include <string>
#include <string_view>

namespace kit {
class Context;
}

namespace checkbook {

inline constexpr std::string_view kDefaultCategories = "CATEGORY.IFO";
inline constexpr std::size_t kNameWidth = 22, kCodeWidth = 9;
inline constexpr int kDepositCategories = 4, kWithdrawCategories = 17;

struct Category {
  std::string name = std::string(kNameWidth, ' ');
  std::string code = std::string(kCodeWidth, ' ');
};

struct CategoryList {
  std::array<Category, kDepositCategories> deposit;
  std::array<Category, kWithdrawCategories> withdraw;
};

// The first 4 characters of the register file name, then ".CAT" (C:\ACCT\BANK.DAT gives
// C:\A.CAT: the rule is kept as other programs may rely on it).
std::string AccountListName(std::string_view register_name);

// A line of 31 characters or more: its first 22 are the name, its last 9 the code. A shorter
// line: its first 22 (blank-filled) are the name, the rest (blank-filled to 9) the code.
Category ParseCategoryLine(std::string_view line);
// The name, blanks to the next 14-column zone, then the code: 37 characters for a full name.
std::string CategoryLine(const Category& c);

// The account's own list when it exists, else CATEGORY.IFO. Lines that are missing stay blank;
// each failing read goes to the program's error policy.
CategoryList LoadCategories(kit::Context& k, std::string_view register_name);
// Writes the account's own list (never CATEGORY.IFO).
void SaveCategories(kit::Context& k, std::string_view register_name, const CategoryList& list);

}  // namespace checkbook
