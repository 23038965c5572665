// SPDX-License-Identifier: MIT
// tavotool: the phone book's, the register's and the note pad's data to and from the formats
// other programs read.
#include <CLI/CLI.hpp>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "host/cp437/terminal_text.h"
#include "host/places/places.h"
#include "kit/console/data_lock.h"
#include "tavo_version.h"
#include "tavotool/bank_csv.h"
#include "tavotool/bank_transaction.h"
#include "tavotool/data_files.h"
#include "tavotool/input_error.h"
#include "tavotool/input_lines.h"
#include "tavotool/note_exchange.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/register_exchange.h"

namespace {

namespace fs = std::filesystem;
using tavotool::NoteForm;
using tavotool::PhoneFormat;
using tavotool::RegisterFormat;
using tavotool::VCardVersion;

constexpr int kNothingDone = 1, kUsage = 2, kNotWhole = 3;

// The options every subcommand of one kind of data shares.
struct Common {
  std::string data = host::DefaultDataDirectory().string();
  std::string output;  // exports
  std::string input;   // imports
  bool dry_run = false;
};

CLI::App* Export(CLI::App& kind, Common& c, const std::string& what) {
  CLI::App* e = kind.add_subcommand(
      "export", what + " to standard output, or to -o FILE; changes no data file");
  e->add_option("-o,--output", c.output, "the file to write (replaced whole)")->type_name("FILE");
  e->add_option("--data", c.data, "the data directory (default: " + c.data + ")")->type_name("DIR");
  return e;
}

CLI::App* Import(CLI::App& kind, Common& c, const std::string& what, const std::string& file) {
  CLI::App* i =
      kind.add_subcommand("import", what + "; when any of FILE is malformed, nothing is written");
  i->add_option("FILE", c.input, file)->required();
  i->add_flag("--dry-run", c.dry_run,
              "list what would be added, record by record, marking every field that is cut and "
              "every character without a code page 437 form; write nothing");
  i->add_option("--data", c.data, "the data directory (default: " + c.data + ")")->type_name("DIR");
  return i;
}

// An option that takes one of `names` (in any case); a value that is none of them is refused in
// our words, naming the option, the value and what it takes.
template <typename T>
CLI::Option* AddChoice(CLI::App& command, const std::string& option, T& value,
                       const std::map<std::string, T>& names, const std::string& help) {
  std::string choices;
  for (const auto& [name, v] : names) choices += (choices.empty() ? "" : "|") + name;
  const auto find = [names](std::string v) -> std::optional<T> {
    for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto it = names.find(v);
    if (it == names.end()) return std::nullopt;
    return it->second;
  };
  return command
      .add_option_function<std::string>(
          option, [&value, find](const std::string& v) { value = *find(v); }, help)
      ->check(CLI::Validator(
          [find, names](std::string& v) -> std::string {
            if (find(v)) return {};
            std::string list;
            for (auto it = names.begin(); it != names.end(); ++it)
              list += (it == names.begin()            ? ""
                       : std::next(it) == names.end() ? " or "
                                                      : ", ") +
                      it->first;
            return "\"" + v + "\" is not accepted; it takes " + list;
          },
          ""))
      ->type_name(choices);
}

template <typename T>
void AddFormat(CLI::App& command, T& value, const std::map<std::string, T>& names,
               const std::string& help) {
  AddChoice(command, "--format", value, names, help);
}

}  // namespace

int main(int argc, char** argv) {
  // The C library transliterates only under a UTF-8 character type.
  std::setlocale(LC_CTYPE, "C.UTF-8");

  CLI::App app{
      "Moves the data of the tavorilo modules to and from the formats other programs read:\n"
      "the phone book (DIALER.DAT) as vCard or CSV, the checkbook register (named in MONEY.FIL)\n"
      "as CSV, a ledger journal or QIF (and from a bank's CSV, QIF, OFX or QFX), the calendar\n"
      "notes (TAVOCALE.DAT) as iCalendar."};
  app.name("tavotool");
  app.set_version_flag("--version", std::string("tavotool ") + TAVO_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Text is UTF-8 outside and code page 437 in the data files; a character that code page "
      "437 cannot hold is transliterated and reported. An import appends under the program's "
      "lock and replaces the data file whole, so it never leaves half a file.\n\n"
      "Exit status: 0 on success, every record whole; 3 when a phone book or register import "
      "added what it could but cut, transliterated, dropped, changed or skipped something (the "
      "summary says what, "
      "--dry-run shows it record by record); 1 when nothing was done because of bad input or a "
      "data file in use (the message names the file, the line and the reason); 2 for usage "
      "errors.\n\n"
      "Examples:\n"
      "  tavotool phone export --format vcard -o contacts.vcf\n"
      "  tavotool phone import contacts.vcf --dry-run\n"
      "  tavotool check import statement.ofx\n"
      "  tavotool check import bank.csv --columns date,memo,debit,credit --date-format %d.%m.%Y "
      "--decimal-comma\n"
      "  tavotool check export --format ledger -o checking.journal\n"
      "  tavotool calendar export -o notes.ics");

  Common c;
  CLI::App* phone = app.add_subcommand("phone", "the phone book, DIALER.DAT");
  phone->require_subcommand(1);
  PhoneFormat phone_format = PhoneFormat::kVCard;
  std::optional<PhoneFormat> phone_import_format;
  VCardVersion vcard_version = VCardVersion::k40;
  const std::map<std::string, PhoneFormat> phone_formats{{"vcard", PhoneFormat::kVCard},
                                                         {"csv", PhoneFormat::kCsv}};
  CLI::App* phone_export = Export(*phone, c, "writes every entry");
  AddFormat(*phone_export, phone_format, phone_formats, "vCard (the default) or CSV");
  AddChoice(*phone_export, "--vcard-version", vcard_version,
            {{"4.0", VCardVersion::k40}, {"3.0", VCardVersion::k30}}, "4.0 (the default) or 3.0");
  CLI::App* phone_import = Import(*phone, c, "appends the entries of FILE to DIALER.DAT",
                                  "a vCard (2.1, 3.0, 4.0) or CSV file");
  AddFormat(*phone_import, phone_import_format,
            {{"vcard", PhoneFormat::kVCard}, {"csv", PhoneFormat::kCsv}},
            "by default from the file's name or its first line");
  tavotool::PhoneImport phone_how;
  phone_import->add_flag("--cut", phone_how.cut,
                         "store a number that does not fit its 14 characters cut, instead of "
                         "skipping the card");
  phone_import->add_flag("--skip-bad", phone_how.skip_bad,
                         "skip a malformed card or row, reported with its line and reason, and "
                         "import the rest");
  phone_import->add_flag("--allow-duplicates", phone_how.allow_duplicates,
                         "add an entry even when an equal one is in DIALER.DAT already");
  phone_import->footer(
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

  CLI::App* check = app.add_subcommand("check", "the checkbook register named in MONEY.FIL");
  check->require_subcommand(1);
  RegisterFormat register_format = RegisterFormat::kCsv;
  CLI::App* check_export = Export(*check, c, "writes every record with a valid date");
  AddFormat(*check_export, register_format,
            {{"csv", RegisterFormat::kCsv},
             {"ledger", RegisterFormat::kLedger},
             {"qif", RegisterFormat::kQif}},
            "CSV (the default), a ledger journal or QIF");
  check_export->footer(
      "CSV: date,type,check,memo,category,cleared,amount,balance; amounts in cents where the "
      "cents give the stored single-precision value back, else in the fewest digits that do; "
      "the balance in cents. Ledger: one transaction per record against Assets:Checking. QIF "
      "(!Type:Bank): D, T, N, P, L, C.");
  CLI::App* check_import = Import(
      *check, c, "appends the transactions of FILE to the register and recalculates the balances",
      "a CSV, QIF, OFX or QFX file");
  tavotool::RegisterImport register_how;
  AddFormat(*check_import, register_how.format,
            {{"csv", tavotool::BankFormat::kCsv},
             {"qif", tavotool::BankFormat::kQif},
             {"ofx", tavotool::BankFormat::kOfx},
             {"qfx", tavotool::BankFormat::kOfx}},
            "by default from the file's name or its first line");
  check_import
      ->add_option("--columns", register_how.columns,
                   "what each column of a bank's CSV holds, in order: date, memo, amount or "
                   "debit and credit, and any of type, check, category, cleared, balance, skip; "
                   "its first row is then a header when its date is none")
      ->delimiter(',')
      ->check(CLI::Validator(tavotool::CheckColumns, ""))
      ->type_name("NAME,...");
  check_import
      ->add_option("--date-format", register_how.date_format,
                   "how a CSV or QIF file writes dates, with %d, %m, %y or %Y and the marks "
                   "between them (default: YYYY-MM-DD for CSV, the usual QIF forms)")
      ->check(CLI::Validator(tavotool::CheckDateFormat, ""))
      ->type_name("FORMAT");
  check_import->add_flag("--decimal-comma", register_how.decimal_comma,
                         "amounts are written 1.234,56 (CSV, QIF)");
  check_import->add_flag("--skip-bad", register_how.skip_bad,
                         "skip a malformed transaction, reported with its line and reason, and "
                         "import the rest");
  check_import->add_flag("--allow-duplicates", register_how.allow_duplicates,
                         "add a transaction even when it is in the register already");
  check_import->footer(
      "CSV: our own columns date,type,check,memo,category,cleared,amount (found by header name, "
      "in any case and order; the balance column is not read), or a bank's with --columns. "
      "QIF (!Type:Bank, !Type:CCard): D, T or U, N, P, M, L, C; splits, addresses and other "
      "lines are dropped and counted. OFX and QFX, 1.x (SGML) and 2.x (XML): each STMTTRN's "
      "DTPOSTED, TRNAMT, TRNTYPE, CHECKNUM, NAME and MEMO. The memo keeps 25 characters; a "
      "payee and a memo both given keep the payee and drop the memo. A category is matched by "
      "code or by name against the account's list; an unknown one is kept as typed and said "
      "so. An amount that single precision cannot hold as written is reported. A transaction "
      "already in the register (by its OFX FITID, kept in .history/, or by the same date, "
      "amount and memo) is skipped.");

  CLI::App* notes = app.add_subcommand("calendar", "the calendar notes, TAVOCALE.DAT");
  notes->require_subcommand(1);
  NoteForm form = NoteForm::kEvent;
  std::string ics = "ics";
  CLI::App* notes_export = Export(*notes, c, "writes every note");
  AddFormat(*notes_export, ics, {{"ics", "ics"}}, "ics, the only one written");
  AddChoice(*notes_export, "--as", form,
            {{"event", NoteForm::kEvent}, {"journal", NoteForm::kJournal}},
            "all-day events (the default), which calendar programs import, or journal entries; "
            "the first line is the SUMMARY and the lines after it the DESCRIPTION");
  CLI::App* notes_import = Import(
      *notes, c,
      "appends the events and journal entries of FILE as notes: a timed event's note begins with "
      "its local times (\"10:00-11:00 \"), a LOCATION is a line of its own, an event over several "
      "days gives a note on each; a repeating event keeps its first day; alarms and attendees "
      "are counted as dropped; to-dos are skipped; a content line over 64 KiB is cut, and said so",
      "an iCalendar file; several calendars one after another are all read");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsage;
  }
  if (!register_how.columns.empty())
    if (const std::string wrong = tavotool::CheckColumnSet(register_how.columns); !wrong.empty()) {
      std::string given;
      for (const std::string& name : register_how.columns)
        given += (given.empty() ? "" : ",") + name;
      std::cerr << "--columns: \"" << given << "\" has " << wrong
                << "\nRun with --help for more information.\n";
      return kUsage;
    }

  bool whole = true;
  try {
    // The data directory becomes the working directory: the files named here stay as given.
    if (!c.output.empty() && c.output != "-") c.output = fs::absolute(c.output).string();
    phone_how.dry_run = register_how.dry_run = c.dry_run;
    if (*phone_export) {
      tavotool::WriteOutput(c.output, [&](std::ostream& out) {
        tavotool::ExportPhoneBook(c.data, phone_format, vcard_version, out);
      });
    } else if (*phone_import) {
      whole = tavotool::ImportPhoneBook(c.data, c.input, phone_import_format, phone_how, std::cout);
    } else if (*check_export) {
      tavotool::WriteOutput(c.output, [&](std::ostream& out) {
        tavotool::ExportRegister(c.data, register_format, out, std::cerr);
      });
    } else if (*check_import) {
      whole = tavotool::ImportRegister(c.data, c.input, register_how, std::cout);
    } else if (*notes_export) {
      tavotool::WriteOutput(c.output,
                            [&](std::ostream& out) { tavotool::ExportNotes(c.data, form, out); });
    } else if (*notes_import) {
      whole = tavotool::ImportNotes(c.data, c.input, tavotool::ReadInputText(c.input), c.dry_run,
                                    std::cout);
    }
  } catch (const kit::LockRefused& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "; nothing was imported\n";
    return kNothingDone;
  } catch (const std::bad_alloc&) {
    std::cerr << "tavotool: out of memory" << (c.input.empty() ? "" : " importing " + c.input)
              << "; nothing was written\n";
    return kNothingDone;
  } catch (const std::exception& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "\n";
    return kNothingDone;
  }
  return whole ? 0 : kNotWhole;
}
