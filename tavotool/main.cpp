// SPDX-License-Identifier: MIT
// tavotool: the phone book's, the register's and the note pad's data to and from the formats
// other programs read.
#include <CLI/CLI.hpp>
#include <clocale>
#include <filesystem>
#include <iostream>

#include "host/cp437/terminal_text.h"
#include "host/places/places.h"
#include "kit/console/data_lock.h"
#include "tavo_version.h"
#include "tavotool/commands.h"
#include "tavotool/history_list.h"
#include "tavotool/restore.h"

namespace {

// Builds the command line of tavotool, parses it and runs the one command chosen. Describe sets
// the name, version and help text and requires exactly one subcommand. main then lets each module
// add its commands to the app, pairing every parsed subcommand with the function that does its
// work; parsing fills the shared options, and only after that does Run call the function. Run
// turns each kind of failure into a message on standard error and an exit status, so the statuses
// listed in the footer here must agree with what Run and the commands return.
void Describe(CLI::App& app) {
  app.name("tavotool");
  app.set_version_flag("--version", std::string("tavotool ") + TAVO_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Text is UTF-8 outside and code page 437 in the data files; a character that code page "
      "437 cannot hold is transliterated and reported. An import appends under the program's "
      "lock and replaces the data file whole, so it never leaves half a file.\n\n"
      "Exit status: 0 on success, every record whole; 3 when a phone book or register import "
      "added what it could but cut, transliterated, dropped, changed or skipped something (the "
      "summary says what, --dry-run shows it record by record); 1 when nothing was done "
      "because of bad input, a data file in use or a restore refused (the message names the "
      "file, the line and the reason); 2 for usage errors.\n\n"
      "Examples:\n"
      "  tavotool phone export --format vcard -o contacts.vcf\n"
      "  tavotool phone import contacts.vcf --dry-run\n"
      "  tavotool check import statement.ofx\n"
      "  tavotool check import bank.csv --columns date,memo,debit,credit --date-format %d.%m.%Y "
      "--decimal-comma\n"
      "  tavotool check export --format ledger -o checking.journal\n"
      "  tavotool calendar export -o notes.ics\n"
      "  tavotool phone sync ~/.local/share/contacts/tavorilo\n"
      "  tavotool history phone -n 20\n"
      "  tavotool restore DIALER.DAT:4711 --dry-run");
}

// The parsed command's work, its failures reported in one place.
int Run(const tavotool::Commands& commands, tavotool::Common& c) {
  namespace fs = std::filesystem;
  using tavotool::kNothingDone;
  // The order of the handlers matters: bad_alloc is a std::exception too, so the general handler
  // has to stay last or it would take over the out-of-memory message.
  try {
    // The data directory becomes the working directory: the files named here stay as given.
    if (!c.output.empty() && c.output != "-") c.output = fs::absolute(c.output).string();
    // CLI11 makes an App true once it has been parsed, so the first command that was named on the
    // command line runs and its status becomes the program's.
    for (const tavotool::Command& command : commands)
      if (*command.app) return command.run();
  } catch (const tavotool::UsageError& e) {
    std::cerr << e.what() << "\nRun with --help for more information.\n";
    return tavotool::kUsage;
  } catch (const kit::LockRefused& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "; nothing was changed\n";
    return kNothingDone;
  } catch (const std::bad_alloc&) {
    std::cerr << "tavotool: out of memory" << (c.input.empty() ? "" : " importing " + c.input)
              << "; nothing was written\n";
    return kNothingDone;
  } catch (const std::exception& e) {
    std::cerr << "tavotool: " << host::EscapeForTerminal(e.what()) << "\n";
    return kNothingDone;
  }
  return tavotool::kDone;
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
  Describe(app);
  tavotool::Common c;
  // Set before the commands are added, because the history and restore commands are given it as
  // they are registered.
  c.data = host::DefaultDataDirectory().string();
  tavotool::Commands commands;
  tavotool::AddPhoneCommands(app, c, commands);
  tavotool::AddCheckCommands(app, c, commands);
  tavotool::AddCalendarCommands(app, c, commands);
  // The options live in main because the function below holds a reference to them and runs only
  // later, from Run.
  tavotool::HistoryOptions history;
  commands.push_back({tavotool::AddHistoryCommand(app, history, c.data), [&history] {
                        tavotool::ListHistory(history, std::cout);
                        return tavotool::kDone;
                      }});
  // Like the history options, these must outlive the call to Run.
  tavotool::RestoreOptions restore;
  commands.push_back({tavotool::AddRestoreCommand(app, restore, c.data), [&restore] {
                        tavotool::Restore(restore, std::cout);
                        return tavotool::kDone;
                      }});

  try {
    // CLI11 throws for --help and --version as well.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit prints the help, the version or the error and returns 0 only for the requests that are
    // no error. CLI11's own error codes start at 100, so they are replaced by the one status the
    // footer promises for usage errors.
    return app.exit(e) == 0 ? 0 : tavotool::kUsage;
  }
  return Run(commands, c);
}
