// SPDX-License-Identifier: MIT
#pragma once
// The phone book's DIALER.DAT to and from vCard and CSV.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class PhoneFormat { kVCard, kCsv };
enum class VCardVersion { k40, k30 };

// DIALER.DAT of `data` to `out`, entry by entry; throws InputError when it is missing.
void ExportPhoneBook(const std::filesystem::path& data, PhoneFormat format, VCardVersion version,
                     std::ostream& out);

struct PhoneImport {
  bool dry_run = false;
  bool cut = false;               // store a number that does not fit cut, instead of skipping
  bool skip_bad = false;          // skip a malformed card or row, reported, instead of refusing
  bool allow_duplicates = false;  // add an entry equal to one already there
};

// Appends the entries of `file`, read a record at a time, to DIALER.DAT under the phone book's
// lock, printing the dry-run lines or the summary to `out`. Bad input throws InputError, and
// nothing is written. True when every entry came in whole: nothing cut, transliterated,
// dropped or skipped.
bool ImportPhoneBook(const std::filesystem::path& data, const std::string& file,
                     std::optional<PhoneFormat> format, const PhoneImport& how, std::ostream& out);

// By the file's name, else by its first line.
PhoneFormat GuessPhoneFormat(const std::string& file, std::string_view text);

}  // namespace tavotool
