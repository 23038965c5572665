// SPDX-License-Identifier: MIT
// The balance file: written after every recalculation, and read only to see that it follows
// the register.
#include "checkbook/balance_file.h"

#include "kit/console/numbers.h"
#include "kit/context/context.h"
#include "kit/dosfile/dosfile.h"

namespace checkbook {

// Derives the balance file's name from the register's (BANK.DAT gives BANK.BAL) and writes the one
// figure there, replacing the earlier content.
std::optional<std::string> BalanceFileName(std::string_view register_name) {
  const std::size_t dot = register_name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(register_name.substr(0, dot)) + ".BAL";
}

bool BalanceFileHolds(kit::Context& k, std::string_view register_name, float balance) {
  const std::optional<std::string> name = BalanceFileName(register_name);
  if (!name) return true;
  if (!kit::FileExists(k, *name)) return false;
  kit::FileTable& files = k.Files();
  kit::OpenedFile n(files, *name, kit::FileMode::kInput);
  const std::string held = files.EndOfFile(*n) ? std::string() : files.ReadItem(*n);
  n.Close();
  // Compared as written: the file holds the balance's seven digits, not its every bit.
  return !held.empty() &&
         kit::NumberText(kit::NumberValue(held)) == kit::NumberText(static_cast<double>(balance));
}

void WriteBalanceFile(kit::Context& k, std::string_view register_name, float balance) {
  const std::optional<std::string> name = BalanceFileName(register_name);
  if (!name) {
    k.Fail(kit::ServiceError(kit::err::kIllegalCall, "Illegal function call"));
    return;
  }
  kit::FileTable& files = k.Files();
  kit::OpenedFile n(files, *name, kit::FileMode::kOutput);
  files.WriteText(*n, kit::QuotedLine({static_cast<double>(balance)}));
  n.Close();
}

}  // namespace checkbook
