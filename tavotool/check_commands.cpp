// SPDX-License-Identifier: MIT
// `tavotool check`: the checkbook register to CSV, a ledger journal or QIF, and from a bank's
// CSV, QIF, OFX or QFX.
#include <iostream>
#include <memory>

#include "tavotool/bank_csv.h"
#include "tavotool/bank_transaction.h"
#include "tavotool/commands.h"
#include "tavotool/register_exchange.h"

namespace tavotool {
namespace {

// Sets up the check command: export of the register in one of three formats, and import from a
// bank's file with options on how to read it. AddCheckCommands binds the options to a shared
// CheckOptions, and the callbacks pass its values to ExportRegister and ImportRegister. Single
// values are checked by validators as options are parsed, while the column list as a whole is
// checked when the import runs.
struct CheckOptions {
  RegisterFormat format = RegisterFormat::kCsv;
  RegisterImport how;
};

// --columns as a whole, once each name is known: a set that misses or repeats a column is a
// usage error, named as the user wrote it.
void CheckColumnsTogether(const std::vector<std::string>& columns) {
  // An empty list means --columns was not given. That is no error: BankCsvReader then takes the
  // names from the header row and puts them through CheckColumnSet itself.
  if (columns.empty()) return;
  const std::string wrong = CheckColumnSet(columns);
  if (wrong.empty()) return;
  std::string given;
  // The option splits its value at commas, so the list is joined again for the message: date and
  // memo alone give "date,memo" has no amount column, and so on.
  for (const std::string& name : columns) given += (given.empty() ? "" : ",") + name;
  throw UsageError("--columns: \"" + given + "\" has " + wrong);
}

}  // namespace

void AddCheckCommands(CLI::App& app, Common& c, Commands& commands) {
  // Both callbacks hold a copy of this pointer, which keeps the options alive after this function
  // returns. c is captured by reference and must itself outlive them.
  auto o = std::make_shared<CheckOptions>();
  CLI::App* check = AddKind(app, "check", "the checkbook register named in MONEY.FIL");

  // Standard error is passed beside out, so what ExportRegister sends there does not end up in the
  // exported text.
  CLI::App* export_ =
      AddExport(*check, c, commands, "writes every record with a valid date",
                [&c, o](std::ostream& out) { ExportRegister(c.data, o->format, out, std::cerr); });
  AddFormat(*export_, o->format,
            {{"csv", RegisterFormat::kCsv},
             {"ledger", RegisterFormat::kLedger},
             {"qif", RegisterFormat::kQif}},
            "CSV (the default), a ledger journal or QIF");
  export_->footer(
      "CSV: date,type,check,memo,category,cleared,amount,balance; amounts in cents where the "
      "cents give the stored single-precision value back, else in the fewest digits that do; "
      "the balance in cents. Ledger: one transaction per record against Assets:Checking. QIF "
      "(!Type:Bank): D, T, N, P, L, C.");

  CLI::App* import =
      AddImport(*check, c, commands,
                "appends the transactions of FILE to the register and recalculates the balances",
                "a CSV, QIF, OFX or QFX file", [&c, o] {
                  // CheckColumns sees one name at a time and cannot tell that a date is missing or
                  // an amount is given twice. The list is complete once parsing is over, so the
                  // check stands here, ahead of ImportRegister, and a bad set stops the import
                  // before it starts.
                  CheckColumnsTogether(o->how.columns);
                  // Copied when the command runs, because the flag has not been parsed yet while
                  // the options are being registered; copied any earlier, a dry run would be lost
                  // and the import would get the default.
                  o->how.dry_run = c.dry_run;
                  return ImportRegister(c.data, c.input, o->how, std::cout);
                });
  // Two names lead to one reader: "qfx" is taken as OFX, so a change to how kOfx is handled
  // affects both.
  AddFormat(*import, o->how.format,
            {{"csv", BankFormat::kCsv},
             {"qif", BankFormat::kQif},
             {"ofx", BankFormat::kOfx},
             {"qfx", BankFormat::kOfx}},
            "by default from the file's name or its first line");
  import
      ->add_option("--columns", o->how.columns,
                   "what each column of a bank's CSV holds, in order: date, memo, amount or "
                   "debit and credit, and any of type, check, category, cleared, balance, skip; "
                   "its first row is then a header when its date is none")
      ->delimiter(',')
      ->check(CLI::Validator(CheckColumns, ""))
      ->type_name("NAME,...");
  import
      ->add_option("--date-format", o->how.date_format,
                   "how a CSV or QIF file writes dates, with %d, %m, %y or %Y and the marks "
                   "between them (default: YYYY-MM-DD for CSV, the usual QIF forms)")
      ->check(CLI::Validator(CheckDateFormat, ""))
      ->type_name("FORMAT");
  import->add_flag("--decimal-comma", o->how.decimal_comma,
                   "amounts are written 1.234,56 (CSV, QIF)");
  import->add_flag("--skip-bad", o->how.skip_bad,
                   "skip a malformed transaction, reported with its line and reason, and import "
                   "the rest");
  import->add_flag("--allow-duplicates", o->how.allow_duplicates,
                   "add a transaction even when it is in the register already");
  import->footer(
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
}

}  // namespace tavotool
