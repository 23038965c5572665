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
#include "kit/console/data_lock.h"
#include "tavo_version.h"
#include "tavotool/data_files.h"
#include "tavotool/history_list.h"
#include "tavotool/input_error.h"
#include "tavotool/note_exchange.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/register_exchange.h"

namespace {

namespace fs = std::filesystem;
using tavotool::NoteForm;
using tavotool::PhoneFormat;
using tavotool::RegisterFormat;

constexpr int kNothingDone = 1, kUsage = 2;

// The options every subcommand of one kind of data shares.
struct Common {
  std::string data = tavotool::DefaultDataDirectory().string();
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

template <typename T>
void AddFormat(CLI::App& command, T& value, const std::map<std::string, T>& names,
               const std::string& help) {
  std::string choices;
  for (const auto& [name, v] : names) choices += (choices.empty() ? "" : "|") + name;
  command.add_option("--format", value, help)
      ->transform(CLI::CheckedTransformer(names, CLI::ignore_case).description(""))
      ->type_name(choices);
}

}  // namespace

int main(int argc, char** argv) {
  // The C library transliterates only under a UTF-8 character type.
  std::setlocale(LC_CTYPE, "C.UTF-8");

  CLI::App app{
      "Moves the data of the tavorilo modules to and from the formats other programs read:\n"
      "the phone book (DIALER.DAT) as vCard or CSV, the checkbook register (named in MONEY.FIL)\n"
      "as CSV, a ledger journal or QIF, the calendar notes (TAVOCALE.DAT) as iCalendar."};
  app.name("tavotool");
  app.set_version_flag("--version", std::string("tavotool ") + TAVO_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Text is UTF-8 outside and code page 437 in the data files; a character that code page "
      "437 cannot hold is transliterated and reported. An import appends under the program's "
      "lock and replaces the data file whole, so it never leaves half a file.\n\n"
      "Exit status: 0 on success; 1 when nothing was done because of bad input or a data file in "
      "use (the message names the file, the line and the reason); 2 for usage errors.\n\n"
      "Examples:\n"
      "  tavotool phone export --format vcard -o contacts.vcf\n"
      "  tavotool phone import contacts.vcf --dry-run\n"
      "  tavotool check export --format ledger -o checking.journal\n"
      "  tavotool calendar export -o notes.ics");

  Common c;
  CLI::App* phone = app.add_subcommand("phone", "the phone book, DIALER.DAT");
  phone->require_subcommand(1);
  PhoneFormat phone_format = PhoneFormat::kVCard;
  std::optional<PhoneFormat> phone_import_format;
  std::string vcard_version = "4.0";
  const std::map<std::string, PhoneFormat> phone_formats{{"vcard", PhoneFormat::kVCard},
                                                         {"csv", PhoneFormat::kCsv}};
  CLI::App* phone_export = Export(*phone, c, "writes every entry");
  AddFormat(*phone_export, phone_format, phone_formats, "vCard (the default) or CSV");
  phone_export->add_option("--vcard-version", vcard_version, "4.0 (the default) or 3.0")
      ->check(CLI::IsMember({"4.0", "3.0"}));
  CLI::App* phone_import = Import(*phone, c, "appends the entries of FILE to DIALER.DAT",
                                  "a vCard (2.1, 3.0, 4.0) or CSV file");
  AddFormat(*phone_import, phone_import_format,
            {{"vcard", PhoneFormat::kVCard}, {"csv", PhoneFormat::kCsv}},
            "by default from the file's name or its first line");

  CLI::App* check = app.add_subcommand("check", "the checkbook register named in MONEY.FIL");
  check->require_subcommand(1);
  RegisterFormat register_format = RegisterFormat::kCsv;
  CLI::App* check_export = Export(*check, c, "writes every record with a valid date");
  AddFormat(*check_export, register_format,
            {{"csv", RegisterFormat::kCsv},
             {"ledger", RegisterFormat::kLedger},
             {"qif", RegisterFormat::kQif}},
            "CSV (the default), a ledger journal or QIF");
  CLI::App* check_import =
      Import(*check, c,
             "appends the records of FILE to the register and recalculates "
             "the balances",
             "a CSV file: date,type,check,memo,category,cleared,amount,balance");
  RegisterFormat register_import_format = RegisterFormat::kCsv;
  AddFormat(*check_import, register_import_format, {{"csv", RegisterFormat::kCsv}},
            "CSV, the only one read");

  CLI::App* notes = app.add_subcommand("calendar", "the calendar notes, TAVOCALE.DAT");
  notes->require_subcommand(1);
  NoteForm form = NoteForm::kEvent;
  std::string ics = "ics";
  CLI::App* notes_export = Export(*notes, c, "writes every note");
  notes_export->add_option("--format", ics, "ics, the only one written")
      ->check(CLI::IsMember({"ics"}));
  notes_export
      ->add_option("--as", form,
                   "all-day events (the default), which calendar programs import, or journal "
                   "entries; the first line is the SUMMARY and the lines after it the DESCRIPTION")
      ->transform(
          CLI::CheckedTransformer(std::map<std::string, NoteForm>{{"event", NoteForm::kEvent},
                                                                  {"journal", NoteForm::kJournal}},
                                  CLI::ignore_case)
              .description(""))
      ->type_name("event|journal");
  CLI::App* notes_import = Import(
      *notes, c,
      "appends the events and journal entries of FILE as notes: a timed event's note begins with "
      "its local times (\"10:00-11:00 \"), a LOCATION is a line of its own, an event over several "
      "days gives a note on each; a repeating event keeps its first day; alarms and attendees "
      "are counted as dropped; to-dos are skipped; a content line over 64 KiB is cut, and said so",
      "an iCalendar file; several calendars one after another are all read");

  tavotool::HistoryOptions history_options;
  CLI::App* history = tavotool::AddHistoryCommand(app, history_options, c.data);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsage;
  }

  try {
    // The data directory becomes the working directory: the files named here stay as given.
    if (!c.output.empty()) c.output = fs::absolute(c.output).string();
    std::string text;
    if (!c.input.empty()) text = tavotool::ReadWholeFile(c.input);
    if (*phone_export) {
      tavotool::WriteOutput(c.output, [&](std::ostream& out) {
        tavotool::ExportPhoneBook(
            c.data, phone_format,
            vcard_version == "3.0" ? tavotool::VCardVersion::k30 : tavotool::VCardVersion::k40,
            out);
      });
    } else if (*phone_import) {
      tavotool::ImportPhoneBook(
          c.data, c.input, text,
          phone_import_format.value_or(tavotool::GuessPhoneFormat(c.input, text)), c.dry_run,
          std::cout);
    } else if (*check_export) {
      tavotool::WriteOutput(c.output, [&](std::ostream& out) {
        tavotool::ExportRegister(c.data, register_format, out, std::cerr);
      });
    } else if (*check_import) {
      tavotool::ImportRegister(c.data, c.input, text, c.dry_run, std::cout);
    } else if (*notes_export) {
      tavotool::WriteOutput(c.output,
                            [&](std::ostream& out) { tavotool::ExportNotes(c.data, form, out); });
    } else if (*notes_import) {
      tavotool::ImportNotes(c.data, c.input, text, c.dry_run, std::cout);
    } else if (*history) {
      tavotool::ListHistory(history_options, std::cout);
    }
  } catch (const kit::LockRefused& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "; nothing was imported\n";
    return kNothingDone;
  } catch (const std::exception& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "\n";
    return kNothingDone;
  }
  return 0;
}
