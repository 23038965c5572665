// tavotool: the phone book's, the register's and the note pad's data to and from the formats
// other programs read.
#include <CLI/CLI.hpp>
#include <clocale>
#include <iostream>
#include <map>
#include <optional>

#include "kit/console/data_lock.h"
#include "tavo_version.h"
#include "tavotool/data_files.h"
#include "tavotool/input_error.h"
#include "tavotool/phone_exchange.h"

namespace {

using tavotool::PhoneFormat;

constexpr int kBadInput = 1, kUsage = 2;

const std::map<std::string, PhoneFormat> kPhoneFormats{{"vcard", PhoneFormat::kVCard},
                                                       {"csv", PhoneFormat::kCsv}};

void AddDataOption(CLI::App& command, std::string& data) {
  command
      .add_option("--data", data,
                  "the data directory (default: the one tavo uses, " +
                      tavotool::DefaultDataDirectory().string() + ")")
      ->type_name("DIR");
}

}  // namespace

int main(int argc, char** argv) {
  // The C library transliterates only under a UTF-8 character type.
  std::setlocale(LC_CTYPE, "C.UTF-8");

  CLI::App app{
      "Moves the data of the tavorilo modules to and from the formats other programs "
      "read: the phone book (DIALER.DAT) as vCard or CSV."};
  app.name("tavotool");
  app.set_version_flag("--version", std::string("tavotool ") + TAVO_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 on success, 1 when nothing was done because of bad input or a data file "
      "in use (the message names the file, the line and the reason), 2 for usage errors.\n"
      "Text is UTF-8 outside and code page 437 in the data files; characters that code page 437 "
      "cannot hold are transliterated and reported.");

  std::string data = tavotool::DefaultDataDirectory().string();
  CLI::App* phone = app.add_subcommand("phone", "the phone book, DIALER.DAT");
  phone->require_subcommand(1);

  PhoneFormat export_format = PhoneFormat::kVCard;
  std::string output, vcard_version = "4.0";
  CLI::App* phone_export = phone->add_subcommand(
      "export", "writes every entry to standard output, or to -o FILE; changes no data file");
  phone_export->add_option("--format", export_format, "vcard (the default) or csv")
      ->transform(CLI::CheckedTransformer(kPhoneFormats, CLI::ignore_case).description(""))
      ->type_name("vcard|csv");
  phone_export->add_option("--vcard-version", vcard_version, "4.0 (the default) or 3.0")
      ->check(CLI::IsMember({"4.0", "3.0"}));
  phone_export->add_option("-o,--output", output, "the file to write")->type_name("FILE");
  AddDataOption(*phone_export, data);

  std::string input;
  std::optional<PhoneFormat> import_format;
  bool dry_run = false;
  CLI::App* phone_import = phone->add_subcommand(
      "import",
      "appends the entries of FILE to DIALER.DAT; nothing is written when any of "
      "the file is malformed");
  phone_import->add_option("FILE", input, "a vCard (2.1, 3.0, 4.0) or CSV file")->required();
  phone_import
      ->add_option("--format", import_format,
                   "vcard or csv (default: by the file's name or its first line)")
      ->transform(CLI::CheckedTransformer(kPhoneFormats, CLI::ignore_case).description(""))
      ->type_name("vcard|csv");
  phone_import->add_flag("--dry-run", dry_run,
                         "lists what would be added, record by record, and writes nothing");
  AddDataOption(*phone_import, data);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsage;
  }

  try {
    if (*phone_export) {
      tavotool::WriteOutput(
          output, tavotool::ExportPhoneBook(data, export_format,
                                            vcard_version == "3.0" ? tavotool::VCardVersion::k30
                                                                   : tavotool::VCardVersion::k40));
    } else if (*phone_import) {
      const std::string text = tavotool::ReadWholeFile(input);
      const PhoneFormat format = import_format.value_or(tavotool::GuessPhoneFormat(input, text));
      return tavotool::ImportPhoneBook(data, input, text, format, {dry_run}, std::cout);
    }
  } catch (const tavotool::InputError& e) {
    std::cerr << "tavotool: " << e.what() << "\n";
    return kBadInput;
  } catch (const kit::LockRefused& e) {
    std::cerr << "tavotool: " << e.what() << "; nothing was imported\n";
    return kBadInput;
  } catch (const std::exception& e) {
    std::cerr << "tavotool: " << e.what() << "\n";
    return kBadInput;
  }
  return 0;
}
