// SPDX-License-Identifier: MIT
// Reading and writing the category lists.
#include "checkbook/categories.h"

#include <algorithm>

#include "kit/context/context.h"
#include "kit/dosfile/dosfile.h"

namespace checkbook {
namespace {

constexpr std::size_t kFullLine = kNameWidth + kCodeWidth;

// Gives exactly `width` characters: longer text is cut, shorter text filled with blanks.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string AccountListName(std::string_view register_name) {
  return std::string(register_name.substr(0, std::min<std::size_t>(4, register_name.size()))) +
         ".CAT";
}

Category ParseCategoryLine(std::string_view line) {
  Category c;
  c.name = Padded(line, kNameWidth);
  // Taking the code from the end skips the blanks CategoryLine puts after the name. In its
  // 37-character line the name is at 0-21, the blanks at 22-27 and the code at 28-36.
  if (line.size() >= kFullLine)
    c.code = std::string(line.substr(line.size() - kCodeWidth));
  else
    c.code = Padded(line.size() > kNameWidth ? line.substr(kNameWidth) : "", kCodeWidth);
  return c;
}

std::string CategoryLine(const Category& c) {
  constexpr std::size_t kZone = 14;
  std::string line = c.name;
  // A 22-character name gets 14 - 22 % 14 = 6 blanks, so the code starts at offset 28. A length
  // that is a multiple of 14 gets a whole zone of 14.
  line.append(kZone - line.size() % kZone, ' ');
  return line + c.code;
}

CategoryList LoadCategories(kit::Context& k, std::string_view register_name) {
  const std::string own = AccountListName(register_name);
  const std::string name = kit::FileExists(k, own) ? own : std::string(kDefaultCategories);
  kit::FileTable& files = k.Files();
  kit::OpenedFile n(files, name, kit::FileMode::kInput);
  CategoryList list;
  const auto read = [&](Category& c) {
    // Under a policy that goes on after a failed open, the remaining entries keep their blanks.
    if (files.IsOpen(*n)) c = ParseCategoryLine(files.ReadWholeLine(*n));
  };
  // Deposits come before withdrawals here and in SaveCategories; the lines carry no mark of their
  // list, so both orders must agree.
  std::ranges::for_each(list.deposit, read);
  std::ranges::for_each(list.withdraw, read);
  n.Close();
  return list;
}

void SaveCategories(kit::Context& k, std::string_view register_name, const CategoryList& list) {
  kit::FileTable& files = k.Files();
  const kit::HistoryOperation saving(files, "categories");
  kit::OpenedFile n(files, AccountListName(register_name), kit::FileMode::kOutput);
  for (const Category& c : list.deposit) files.WriteText(*n, CategoryLine(c));
  for (const Category& c : list.withdraw) files.WriteText(*n, CategoryLine(c));
  n.Close();
}

}  // namespace checkbook
