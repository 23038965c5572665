// SPDX-License-Identifier: MIT
#pragma once
// The phone book's DIALER.DAT to and from vCard and CSV.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "phone/records.h"

namespace tavotool {

class ImportReport;

inline constexpr std::string_view kPhoneBookName = "DIALER.DAT";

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

// The entries of `text`, read from `file`, fitted into DIALER.DAT records as an import fits
// them, each one reported (added, cut, transliterated or skipped) to `report`; the records one
// after another. Throws InputError on bad input.
std::string FitPhoneEntries(std::string_view text, const std::string& file, PhoneFormat format,
                            ImportReport& report);

// The records of DIALER.DAT as the phone book counts them: a cut-off last record reads as zero
// bytes; none when the file is missing is an error (InputError). One at a time, read in
// blocks, or all at once.
void ForEachDirectoryEntry(const std::filesystem::path& path,
                           const std::function<void(const phone::PhoneEntry&)>& take);
std::vector<phone::PhoneEntry> ReadDirectory(const std::filesystem::path& path);

// The six fields as they travel outside: UTF-8, without trailing blanks.
std::array<std::string, phone::kFieldCount> PhoneFieldsOutside(const phone::PhoneEntry& e);

// The card an export writes for `e`.
std::string PhoneVCard(const phone::PhoneEntry& e, const std::string& uid, VCardVersion version);

// By the file's name, else by its first line.
PhoneFormat GuessPhoneFormat(const std::string& file, std::string_view text);

}  // namespace tavotool
