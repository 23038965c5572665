// SPDX-License-Identifier: MIT
// The balance file: written after every recalculation, never read by the register.
#include "checkbook/balance_file.h"

#include "kit/context/context.h"

namespace checkbook {

std::optional<std::string> BalanceFileName(std::string_view register_name) {
  const std::size_t dot = register_name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(register_name.substr(0, dot)) + ".BAL";
}

void WriteBalanceFile(kit::Context& k, std::string_view register_name, float balance) {
  const std::optional<std::string> name = BalanceFileName(register_name);
  if (!name) {
    k.Fail(kit::ServiceError(kit::err::kIllegalCall, "Illegal function call"));
    return;
  }
  kit::FileTable& files = k.Files();
  const int n = files.FreeFileNumber();
  files.Open(n, *name, kit::FileMode::kOutput);
  files.WriteQuoted(n, {static_cast<double>(balance)});
  files.Close(n);
}

}  // namespace checkbook
