// SPDX-License-Identifier: MIT
#pragma once
// The phone book's DIALER.DAT to and from vCard and CSV.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace tavotool {

enum class PhoneFormat { kVCard, kCsv };
enum class VCardVersion { k40, k30 };

// DIALER.DAT of `data` to `out`, entry by entry; throws InputError when it is missing.
void ExportPhoneBook(const std::filesystem::path& data, PhoneFormat format, VCardVersion version,
                     std::ostream& out);

// Appends the entries of `text`, read from `file`, to DIALER.DAT under the phone book's lock,
// printing the dry-run lines or the summary to `out`. Bad input throws InputError before
// anything is written.
void ImportPhoneBook(const std::filesystem::path& data, const std::string& file,
                     std::string_view text, PhoneFormat format, bool dry_run, std::ostream& out);

// By the file's name, else by its first line.
PhoneFormat GuessPhoneFormat(const std::string& file, std::string_view text);

}  // namespace tavotool
