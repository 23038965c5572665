// SPDX-License-Identifier: MIT
// `tavotool phone`: the phone book to and from vCard and CSV, and in step with a vdir.
#include <iostream>
#include <memory>

#include "tavotool/commands.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/vdir_sync.h"

namespace tavotool {
namespace {

// Declares the `phone` command with its export, import and sync, and passes their work on to the
// phone book functions. The options live in one shared struct: the parser writes into its fields,
// and the export and import callbacks read them when they run. Values from `Common`, such as the
// data directory and the dry-run flag, are likewise read at that time and not at registration.
// Sync uses `Common` alone.
struct PhoneOptions {
  PhoneFormat format = PhoneFormat::kVCard;
  VCardVersion vcard_version = VCardVersion::k40;
  std::optional<PhoneFormat> import_format;
  PhoneImport how;
};

}  // namespace

// The callbacks hold `c` by reference, so it must outlive the parsing and the run. They hold `o`
// by shared pointer, which keeps the options alive after this function returns.
void AddPhoneCommands(CLI::App& app, Common& c, Commands& commands) {
  auto o = std::make_shared<PhoneOptions>();
  CLI::App* phone = AddKind(app, "phone", "the phone book, DIALER.DAT");

  CLI::App* export_ = AddExport(
      *phone, c, commands, "writes every entry",
      [&c, o](std::ostream& out) { ExportPhoneBook(c.data, o->format, o->vcard_version, out); });
  // Without the option the format keeps its initial value, vCard.
  AddFormat(*export_, o->format, {{"vcard", PhoneFormat::kVCard}, {"csv", PhoneFormat::kCsv}},
            "vCard (the default) or CSV");
  // Has no effect on a CSV export, which writes no cards.
  AddChoice(*export_, "--vcard-version", o->vcard_version,
            {{"4.0", VCardVersion::k40}, {"3.0", VCardVersion::k30}}, "4.0 (the default) or 3.0");

  CLI::App* import =
      AddImport(*phone, c, commands, "appends the entries of FILE to DIALER.DAT",
                "a vCard (2.1, 3.0, 4.0) or CSV file", [&c, o] {
                  // Copied here because the flag is not yet parsed when the command is set up.
                  o->how.dry_run = c.dry_run;
                  return ImportPhoneBook(c.data, c.input, o->import_format, o->how, std::cout);
                });
  // This format is optional: left empty, it makes ImportPhoneBook guess from the file's extension,
  // then from whether the text begins with BEGIN:VCARD, and otherwise take CSV.
  AddFormat(*import, o->import_format, {{"vcard", PhoneFormat::kVCard}, {"csv", PhoneFormat::kCsv}},
            "by default from the file's name or its first line");
  import->add_flag("--cut", o->how.cut,
                   "store a number that does not fit its 14 characters cut, instead of skipping "
                   "the card");
  import->add_flag("--skip-bad", o->how.skip_bad,
                   "skip a malformed card or row, reported with its line and reason, and import "
                   "the rest");
  import->add_flag("--allow-duplicates", o->how.allow_duplicates,
                   "add an entry even when an equal one is in DIALER.DAT already");
  import->footer(
      "A card gives its name (FN, else N, else ORG; among the forms of ALTID the first that "
      "code page 437 shows whole), the first ADR's street, city, region and postal code, and one "
      "TEL: the preferred one, else a voice, cell, home or work number, a fax or pager only when "
      "there is no other. A number too long for its 14 characters loses its blanks, then its "
      "brackets, dots and dashes; one still too long skips the card (--cut stores it cut). "
      "Everything else (EMAIL, further TELs and ADRs, NOTE, ORG, a country, PHOTO, ...) is "
      "dropped and counted by name; a CSV file's columns are found by their header names "
      "(name, address, city, state, zip, phone, in any case and order) and any other column "
      "is dropped the same way. An entry equal to one already there is skipped. Text that is "
      "not UTF-8 and has no CHARSET is read as Windows-1252, and said so.");

  AddSync(*phone, c, commands, "DIALER.DAT", "UID.vcf",
          [&c](const std::filesystem::path& data, const std::filesystem::path& dir) {
            // A dry run reaches the sync as an argument, not through the import options.
            SyncPhoneBook(data, dir, c.dry_run, std::cout);
          });
}

}  // namespace tavotool
