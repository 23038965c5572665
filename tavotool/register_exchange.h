// SPDX-License-Identifier: MIT
#pragma once
// The checkbook's register, found through MONEY.FIL, to CSV, a ledger journal and QIF, and
// from CSV, QIF and OFX.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavotool {

enum class RegisterFormat { kCsv, kLedger, kQif };
enum class BankFormat { kCsv, kQif, kOfx };  // what an import reads

// The register to `out`, record by record; records without a valid date are left out and
// each is reported to `notes`. Changes no file.
void ExportRegister(const std::filesystem::path& data, RegisterFormat format, std::ostream& out,
                    std::ostream& notes);

struct RegisterImport {
  std::optional<BankFormat> format;  // none: by the file's name, else its first line
  std::vector<std::string> columns;  // a bank CSV's columns in order (--columns)
  std::string date_format;           // --date-format
  bool decimal_comma = false;
  bool dry_run = false;
  bool skip_bad = false;
  bool allow_duplicates = false;
};

// Appends the transactions of `file` to the register under the checkbook's lock, recalculates
// the balances from the first new record as the checkbook does and rewrites the balance file;
// prints the dry-run lines or the summary to `out`. Bad input throws InputError, and nothing is
// written. True when everything came in whole.
bool ImportRegister(const std::filesystem::path& data, const std::string& file,
                    const RegisterImport& how, std::ostream& out);

}  // namespace tavotool
