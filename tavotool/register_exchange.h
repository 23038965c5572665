// SPDX-License-Identifier: MIT
#pragma once
// The checkbook's register, found through MONEY.FIL, to CSV, a ledger journal and QIF, and
// from CSV.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class RegisterFormat { kCsv, kLedger, kQif };

// The register to `out`, record by record; records without a valid date are left out and
// each is reported to `notes`. Changes no file.
void ExportRegister(const std::filesystem::path& data, RegisterFormat format, std::ostream& out,
                    std::ostream& notes);

// Appends the CSV records of `text` (read from `file`) to the register under the checkbook's
// lock, recalculates the balances from the first new record as the checkbook does and rewrites
// the balance file; prints the dry-run lines or the summary to `out`.
void ImportRegister(const std::filesystem::path& data, const std::string& file,
                    std::string_view text, bool dry_run, std::ostream& out);

}  // namespace tavotool
