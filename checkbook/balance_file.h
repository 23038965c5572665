// SPDX-License-Identifier: MIT
#pragma once
// The balance file beside the register: one line, the final running balance.
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class Context;
}

namespace checkbook {

// The register file name up to its first ".", then ".BAL"; none for a name without ".".
std::optional<std::string> BalanceFileName(std::string_view register_name);

// The balance file is there and holds `balance` as WriteBalanceFile writes it; true for a
// register name that gives no balance file, which has none to follow.
bool BalanceFileHolds(kit::Context& k, std::string_view register_name, float balance);

// Creates or replaces the balance file; a name that gives none is a failure for the policy.
void WriteBalanceFile(kit::Context& k, std::string_view register_name, float balance);

}  // namespace checkbook
