// SPDX-License-Identifier: MIT
#include "tavotool/register_exchange.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "checkbook/balance_file.h"
#include "checkbook/categories.h"
#include "checkbook/record.h"
#include "checkbook/register_file.h"
#include "kit/console/data_lock.h"
#include "kit/console/text.h"
#include "tavotool/bank_csv.h"
#include "tavotool/bank_transaction.h"
#include "tavotool/csv.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/import_history.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/input_lines.h"
#include "tavotool/ofx_reader.h"
#include "tavotool/qif_reader.h"
#include "tavotool/record_loop.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

using checkbook::Record;

// The header row of the CSV export; the cells ExportRegister writes for each record must keep this
// order.
const std::vector<std::string_view> kColumns{"date",     "type",    "check",  "memo",
                                             "category", "cleared", "amount", "balance"};
// With five digits the prefix fills eight characters, "C #12345", as long as "Withdraw" and the
// other stored type names.
constexpr std::string_view kCheckPrefix = "C #";
constexpr std::size_t kCheckDigits = 5, kMemoRoom = 25;  // the entry form keeps 25 of the 26

// "MM-DD-YY"; a two-digit year below 80 is 20YY, else 19YY.
std::optional<Date> RecordDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  // Both characters must be digits: from_chars takes no leading blank, and in "1x" it stops before
  // the end, so " 5" and "1x" both give -1.
  const auto number = [&](std::size_t at) -> int {
    int v = -1;
    const auto r = std::from_chars(text.data() + at, text.data() + at + 2, v);
    return r.ec == std::errc() && r.ptr == text.data() + at + 2 ? v : -1;
  };
  const int month = number(0), day = number(3), yy = number(6);
  if (month < 0 || day < 0 || yy < 0) return std::nullopt;
  const Date d{yy < 80 ? 2000 + yy : 1900 + yy, month, day};
  // Checks the day against the month and the leap year: 02-29-92 passes, 02-29-91 does not.
  const std::chrono::year_month_day ymd{std::chrono::year(d.year), std::chrono::month(d.month),
                                        std::chrono::day(d.day)};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

std::string Format(const char* pattern, auto... values) {
  // snprintf cuts a longer text at 63 characters. The largest single with two decimals needs 39
  // digits, a point and two more, so amounts fit.
  char text[64];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// "3.25" when the cents give the very single back (every amount typed in cents does), else the
// fewest decimals that do.
std::string SingleText(float value) {
  // The text is parsed back to see whether anything was lost: 0.125 printed with two decimals does
  // not return 0.125, so the loop below gives "0.125".
  const std::string cents = Format("%.2f", static_cast<double>(value));
  if (std::strtof(cents.c_str(), nullptr) == value) return cents;
  // Fixed notation, never "1e-05", which no importer reads as an amount; nine significant
  // digits give any single back, so the loop ends.
  for (int decimals = 3;; ++decimals) {
    const std::string digits = Format("%.*f", decimals, static_cast<double>(value));
    if (std::strtof(digits.c_str(), nullptr) == value) return digits;
  }
}

std::string Cents(float value) {
  // LedgerEntry negates amounts, which turns 0 into -0.0; adding 0.0 makes that a plain zero
  // again.
  return Format("%.2f", static_cast<double>(value) + 0.0);  // no "-0.00"
}

// A register record as the exports write it: text in UTF-8 without trailing blanks, and the check
// number taken out of the type.
struct Outside {
  Date date;
  std::string type, check, memo, category;
  bool cleared;
  float amount, balance;
};

// An unreadable date is the one thing that gives none; the other fields go out as they are.
std::optional<Outside> OutsideOf(const Record& r) {
  const auto date = RecordDate(checkbook::TextOf(r.date));
  if (!date) return std::nullopt;
  Outside o{*date,
            kit::TrimRight(FromCp437(checkbook::TextOf(r.type))),
            {},
            kit::TrimRight(FromCp437(checkbook::TextOf(r.memo))),
            kit::TrimRight(FromCp437(checkbook::TextOf(r.category))),
            r.IsCleared(),
            r.amount,
            r.balance};
  // The record keeps a check's number in its type field: "C #123" becomes type "Check" and check
  // "123". ImportRegister joins them again.
  if (o.type.compare(0, kCheckPrefix.size(), kCheckPrefix) == 0) {
    o.check = o.type.substr(kCheckPrefix.size());
    o.type = "Check";
  }
  return o;
}

std::string IsoDate(const Date& d) {
  return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

// A category code without its outer blanks and with inner runs of blanks made one: a ledger
// account name ends at two blanks.
std::string CompactCode(std::string_view code) {
  // A blank is kept only after a character that is not a blank, so "  A   B " becomes "A B";
  // TrimRight takes the one that may remain at the end.
  std::string name;
  for (char c : code)
    if (c != ' ' || (!name.empty() && name.back() != ' ')) name += c;
  return kit::TrimRight(name);
}

std::string AccountName(bool income, std::string_view code) {
  const std::string name = CompactCode(code);
  // A blank code still needs an account to post to, hence Income:Uncategorized or
  // Expenses:Uncategorized.
  return std::string(income ? "Income:" : "Expenses:") + (name.empty() ? "Uncategorized" : name);
}

std::string LedgerEntry(const Outside& o, bool income) {
  // A semicolon would start a comment in the middle of the description.
  std::string description = o.memo.empty() ? o.type : o.memo;
  for (char& ch : description)
    if (ch == ';') ch = ',';
  std::string e = IsoDate(o.date) + (o.cleared ? " *" : "") +
                  (o.check.empty() ? "" : " (" + o.check + ")") + " " + description + "\n";
  // The two postings must sum to zero: a deposit of 50.00 gives -50.00 on the income account and
  // 50.00 on Assets:Checking. The two blanks end the account name.
  e += "    " + AccountName(income, o.category) + "  " + Cents(-o.amount) + "\n";
  e += "    Assets:Checking  " + Cents(o.amount) + "\n\n";
  return e;
}

std::string QifEntry(const Outside& o) {
  // Month first, with slashes and a four-digit year, so UsualQifDate reads the date back without
  // guessing a century.
  std::string e = Format("D%02d/%02d/%04d\n", o.date.month, o.date.day, o.date.year);
  e += "T" + Cents(o.amount) + "\n";
  if (!o.check.empty()) e += "N" + o.check + "\n";
  // The memo travels as the payee, which QifReader turns back into the memo. An entry without a
  // memo shows its type instead.
  e += "P" + (o.memo.empty() ? o.type : o.memo) + "\n";
  e += "L" + CompactCode(o.category) + "\n";
  if (o.cleared) e += "C*\n";
  return e + "^\n";
}

// The register named in MONEY.FIL, as a host path, through the checkbook's own reading.
std::filesystem::path RegisterPath(DosSession& dos, std::string& name) {
  if (!std::filesystem::exists(dos.HostPath(checkbook::kAccountFile)))
    throw InputErrorAt(checkbook::kAccountFile.data(), 0, "missing: it names the register");
  // The name goes back to the caller as well, who needs it for messages, the category list, the
  // balance file and the list of imported IDs.
  name = checkbook::ReadAccount(dos.K()).register_name;
  if (name.empty()) throw InputErrorAt("MONEY.FIL", 0, "names no register file");
  return dos.HostPath(name);
}

std::vector<Record> ReadRecords(const std::string& bytes) {
  const long count = checkbook::RecordCount(static_cast<long>(bytes.size()));
  std::vector<Record> records;
  for (long i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * checkbook::kRecordSize;
    // substr throws when its start lies past the end, so the start is held to the size. A last
    // record with too few bytes reaches Parse as a shorter view.
    records.push_back(Record::Parse(
        std::string_view(bytes).substr(std::min(at, bytes.size()), checkbook::kRecordSize)));
  }
  return records;
}

struct TypeName {
  std::string_view outside, stored;
  bool income;
};
// ImportRegister picks from this table by position when a transaction has no usable type: 0 is
// Deposit, 1 Withdraw, 4 Check. Reordering the rows would change what such transactions become.
constexpr TypeName kTypes[] = {{"Deposit", "Deposit ", true},
                               {"Withdraw", "Withdraw", false},
                               {"Acct.Fee", "Acct.Fee", false},
                               {"Interest", "Interest", true},
                               {"Check", kCheckPrefix, false}};

// The format of an import: by the file's name, else by how it begins.
BankFormat GuessFormat(const std::string& file, std::string_view start) {
  // A known extension settles it without a look at the content. Otherwise a first line starting
  // with "!" means QIF, an OFX marker anywhere in the start means OFX, and CSV is what remains.
  std::string ext = std::filesystem::path(file).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".qif") return BankFormat::kQif;
  if (ext == ".ofx" || ext == ".qfx") return BankFormat::kOfx;
  if (ext == ".csv") return BankFormat::kCsv;
  const std::string_view t = Trimmed(start.substr(0, start.find('\n')));
  if (!t.empty() && t[0] == '!') return BankFormat::kQif;
  if (start.find("OFXHEADER") != std::string_view::npos ||
      start.find("<OFX>") != std::string_view::npos)
    return BankFormat::kOfx;
  return BankFormat::kCsv;
}

// An amount's text that the single it is stored as does not give back at its own number of
// decimals: "16777217" stored as 16777216, "200000.01" as 200000.02.
// Signs aside: the checkbook's sign rule may turn one.
std::optional<std::string> ChangedBySingle(const std::string& text, float stored) {
  // The stored value is printed with as many decimals as the text has, then both are compared as
  // doubles. "0.10" is stored slightly off but still prints as 0.10, so it counts as unchanged.
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  const std::string shown = Format("%.*f", decimals, std::fabs(static_cast<double>(stored)));
  if (std::strtod(shown.c_str(), nullptr) == std::fabs(std::strtod(text.c_str(), nullptr)))
    return std::nullopt;
  return shown;
}

// A category as the account's list has it: a code (kept as typed when it is one, so that our
// own files come back byte for byte), or a name, which gives its code; none when the list has
// neither.
std::optional<std::string> ListedCategory(const checkbook::CategoryList& list,
                                          const std::string& typed) {
  const std::string_view want = Trimmed(typed);
  // Deposit categories come first, so they win when both lists hold the same code or name. All
  // codes are tried before any name.
  std::vector<const checkbook::Category*> all;
  for (const checkbook::Category& c : list.deposit) all.push_back(&c);
  for (const checkbook::Category& c : list.withdraw) all.push_back(&c);
  for (const checkbook::Category* c : all) {
    const std::string_view code = Trimmed(c->code);
    if (code.empty() || !IEquals(code, want)) continue;
    // An exact code returns the typed text with its outer blanks; one that differs in case returns
    // the spelling of the list.
    return code == want ? typed : c->code;
  }
  for (const checkbook::Category* c : all)
    if (!Trimmed(c->code).empty() && IEquals(Trimmed(c->name), want)) return c->code;
  return std::nullopt;
}

// What makes a register record the same transaction: its date, amount and memo.
std::string SameKey(const Record& r) {
  std::string key(checkbook::TextOf(r.date));
  char amount[4];
  // The amount goes in as its four raw bytes, so two amounts match only when they are the same
  // single, not when they merely print alike.
  std::memcpy(amount, &r.amount, sizeof amount);
  key.append(amount, sizeof amount);
  return key + kit::TrimRight(std::string(checkbook::TextOf(r.memo)));
}

}  // namespace

void ExportRegister(const std::filesystem::path& data, RegisterFormat format, std::ostream& out,
                    std::ostream& notes) {
  DosSession dos(data);
  std::string name;
  const std::filesystem::path path = RegisterPath(dos, name);
  const std::vector<Record> records = ReadRecords(ReadWholeFile(path));
  // CSV and QIF need their first line even when the register is empty; a ledger has none.
  out << (format == RegisterFormat::kCsv   ? CsvLine({kColumns.begin(), kColumns.end()})
          : format == RegisterFormat::kQif ? "!Type:Bank\n"
                                           : "");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::optional<Outside> o = OutsideOf(records[i]);
    if (!o) {
      // Notes go to their own stream, so the exported text stays readable for an importer. Records
      // are counted from 1, and the rest of the register still goes out.
      notes << "tavotool: " << name << " record " << i + 1 << ": no valid date, left out\n";
      continue;
    }
    switch (format) {
      case RegisterFormat::kCsv:
        // The amount must come back as the very same single, since SameKey compares its bytes when
        // the file is imported again. The balance is rounded to cents.
        out << CsvLine({IsoDate(o->date), o->type, o->check, o->memo, o->category,
                        o->cleared ? "yes" : "no", SingleText(o->amount), Cents(o->balance)});
        break;
      case RegisterFormat::kLedger:
        out << LedgerEntry(*o, records[i].IsIncome());
        break;
      case RegisterFormat::kQif:
        out << QifEntry(*o);
        break;
    }
  }
}

bool ImportRegister(const std::filesystem::path& data, const std::string& file,
                    const RegisterImport& how, std::ostream& out) {
  // Opened before the session makes the data directory the working one.
  InputLines lines(file);
  const BankFormat format = how.format.value_or(GuessFormat(file, lines.Peek()));
  // Read here because after the session starts a relative path would be looked up in the data
  // directory. OFX is parsed from the whole text, while QIF and CSV are read through lines.
  const std::string ofx_text = format == BankFormat::kOfx ? ReadInputText(file) : "";
  DosSession dos(data);
  std::string name;
  const std::filesystem::path path = RegisterPath(dos, name);

  // Taken before the register is read and held until the function returns, so the records copied
  // below are still the current ones when the new file replaces them. A dry run writes nothing and
  // takes no lock.
  std::optional<kit::DataLock> lock;
  if (!how.dry_run) lock.emplace(LockForChange(path));
  // The new records go where the checkbook appends: after the records it counts.
  std::string bytes = ReadWholeFile(path, true);
  const std::vector<Record> records = ReadRecords(bytes);
  // Drops bytes after the last counted record, or fills a short last record with zeros, so that
  // the first new record starts on a record boundary.
  bytes.resize(records.size() * checkbook::kRecordSize, '\0');
  // Holds the records that were there before the import. Keys of added ones are not put in, so
  // this check lets two equal transactions of the same file both through.
  std::unordered_set<std::string> present;
  if (!how.allow_duplicates)
    for (const Record& r : records) present.insert(SameKey(r));
  ImportedIds imported(data, name);
  // Stays empty when the account has no list of its own and there is no default one; categories
  // are then taken as typed, without a remark.
  std::optional<checkbook::CategoryList> categories;
  if (std::filesystem::exists(dos.HostPath(checkbook::AccountListName(name))) ||
      std::filesystem::exists(dos.HostPath(checkbook::kDefaultCategories)))
    categories = checkbook::LoadCategories(dos.K(), name);
  std::optional<WholeFileWriter> writer;
  if (!how.dry_run) {
    writer.emplace(path);
    // The old records go in first and add writes each new one behind them; Commit comes after the
    // whole input has been read.
    writer->Write(bytes);
  }
  // The running balance goes on from the last record: after 100.00, a withdrawal of 25.00 is
  // stored with balance 75.00.
  float balance = records.empty() ? 0.0f : records.back().balance;

  ImportReport report(how.dry_run, &out);
  // Takes one transaction from any of the three readers. Everything that can refuse or skip it
  // comes before the balance, the writer and the imported IDs are touched, so a refused one leaves
  // no trace in them.
  const auto add = [&](const BankTransaction& t) {
    // The record keeps two digits of the year, and RecordDate reads 80 to 99 as 19YY and 00 to 79
    // as 20YY; 2080 would come back as 1980. Such a transaction is skipped even without skip_bad,
    // since nothing is thrown.
    if (!t.date || t.date->year < 1980 || t.date->year > 2079) {
      report.Skipped(t.line, "no valid date from 1980 to 2079");
      return;
    }
    const TypeName* type = nullptr;
    for (const TypeName& n : kTypes)
      if (IEquals(t.type, n.outside)) type = &n;
    if (!t.type.empty() && !type)
      throw InputErrorAt(file, t.line,
                         "a type that is none of Deposit, Withdraw, Acct.Fee, Interest, Check");
    const float written = std::strtof(t.amount.c_str(), nullptr);
    // strtof gives infinity for a number beyond the range of a single, and that would spoil the
    // balance of each record after it.
    if (!std::isfinite(written))
      throw InputErrorAt(file, t.line, "an amount too large: \"" + t.amount + "\"");
    // A bank's type that its amount's sign contradicts gives way to the sign.
    if (type && !t.type_gives_sign && type->income != (written >= 0)) type = nullptr;
    // A number on money going out makes it a check.
    if (!type) type = &kTypes[written >= 0 ? 0 : t.check.empty() ? 1 : 4];
    // The checkbook's sign rule: deposits and interest add, everything else takes away.
    const float amount = type->income ? std::fabs(written) : -std::fabs(written);

    const bool check = type->stored == kCheckPrefix;
    std::string category = t.category;
    // Only noted here; the remark waits until the duplicate checks are past, so a skipped
    // transaction gets none.
    bool unlisted = false;
    if (categories && !Trimmed(category).empty()) {
      if (const auto listed = ListedCategory(*categories, category))
        category = *listed;
      else
        unlisted = true;
    }
    FieldIn check_number, memo, category_in;
    try {
      if (check) check_number = Fit("check", t.check, kCheckDigits);
      memo = Fit("memo", t.memo, kMemoRoom);
      category_in = Fit("category", category, checkbook::kCodeWidth);
    } catch (const InputError& bad) {
      throw InputErrorAt(file, t.line, bad.what());
    }
    std::vector<std::string> dropped = t.dropped;
    if (!check && !t.check.empty()) dropped.push_back("check number of a deposit");
    Record r;
    checkbook::SetText(r.type, std::string(type->stored) + check_number.stored);
    checkbook::SetText(r.date,
                       Format("%02d-%02d-%02d", t.date->month, t.date->day, t.date->year % 100));
    checkbook::SetText(r.memo, memo.stored);
    checkbook::SetText(r.category, category_in.stored);
    r.cleared = t.cleared ? checkbook::kClearedMark : ' ';
    r.amount = amount;
    // Compared after the record is built, because the register holds memos as fitted: a memo cut
    // to 25 characters matches its earlier import only in that form.
    if (!how.allow_duplicates) {
      if (!t.fitid.empty() && imported.Has(t.fitid)) {
        report.Skipped(t.line, "imported before (FITID " + Printable(t.fitid) + ")");
        return;
      }
      if (present.count(SameKey(r))) {
        report.Skipped(t.line, "already in " + name + " (the same date, amount and memo)");
        return;
      }
    }
    if (unlisted)
      report.Remark(t.line, "category \"" + Printable(t.category) +
                                "\" is in no list of the account, kept as typed");
    // ChangedBySingle returns the value without a sign, so the minus is put back: "-200000.01" is
    // reported as stored as -200000.02.
    if (const auto shown = ChangedBySingle(t.amount, amount))
      report.Changed(t.line, "amount " + t.amount + " is stored as " +
                                 (t.amount[0] == '-' ? "-" : "") + *shown + " (single precision)");
    std::vector<FieldIn> fields{{"date", IsoDate(*t.date), {}, {}},
                                {"type", std::string(type->outside), {}, {}}};
    // Moved from only now, after the stored forms have been copied into r.
    if (check) fields.push_back(std::move(check_number));
    fields.push_back(std::move(memo));
    fields.push_back(std::move(category_in));
    fields.push_back({"cleared", r.IsCleared() ? "yes" : "no", {}, {}});
    fields.push_back({"amount", SingleText(amount), {}, {}});
    report.Added(t.line, fields, dropped);
    balance = balance + r.amount;  // single precision, as the checkbook adds
    r.balance = balance;
    if (writer) writer->Write(r.Serialize());
    // A dry run adds IDs too, but returns before Save.
    if (!t.fitid.empty()) imported.Add(t.fitid);
  };

  BankTransaction t;
  if (format == BankFormat::kOfx) {
    OfxReader reader(ofx_text, file);
    // The errors add throws pass through ForEachRecord as well, so skip_bad covers a bad type or
    // amount just like a record the reader cannot read. For OFX, lines serves only to name the
    // place when memory runs out.
    ForEachRecord(lines, report, how.skip_bad, [&] {
      if (!reader.Next(t)) return false;
      add(t);
      return true;
    });
  } else if (format == BankFormat::kQif) {
    QifReader reader(lines, how.date_format, how.decimal_comma);
    ForEachRecord(lines, report, how.skip_bad, [&] {
      if (!reader.Next(t)) return false;
      add(t);
      return true;
    });
  } else {
    BankCsvReader reader(lines, how.columns, how.date_format, how.decimal_comma);
    ForEachRecord(lines, report, how.skip_bad, [&] {
      if (!reader.Next(t)) return false;
      add(t);
      return true;
    });
  }

  // Leaves before anything is committed, with the same result a real import of this input reports.
  if (how.dry_run) {
    out << report.Summary(name, true) << "\n";
    return report.Whole();
  }
  // With nothing added, the register, the balance file and the list of IDs are left alone.
  if (report.AddedCount() > 0) {
    writer->Commit();
    // A register name without "." has no balance file, in the checkbook as here.
    if (checkbook::BalanceFileName(name)) checkbook::WriteBalanceFile(dos.K(), name, balance);
    // Saved after the register is committed: a stop in between leaves transactions whose IDs are
    // unknown, which SameKey can still catch. The other way round, IDs would be marked as imported
    // for transactions the register does not have.
    imported.Save();
  }
  out << report.Summary(name, false) << "\n";
  return report.Whole();
}

}  // namespace tavotool
