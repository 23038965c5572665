// SPDX-License-Identifier: MIT
#include "tavotool/register_exchange.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "checkbook/balance_file.h"
#include "checkbook/record.h"
#include "checkbook/register_file.h"
#include "kit/console/data_lock.h"
#include "tavotool/csv.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

using checkbook::Record;

const std::vector<std::string_view> kColumns{"date",     "type",    "check",  "memo",
                                             "category", "cleared", "amount", "balance"};
constexpr std::string_view kCheckPrefix = "C #";
constexpr std::size_t kCheckDigits = 5, kMemoRoom = 25;  // the entry form keeps 25 of the 26

struct Date {
  int year, month, day;
};

// "MM-DD-YY"; a two-digit year below 80 is 20YY, else 19YY.
std::optional<Date> RecordDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  const auto number = [&](std::size_t at) -> int {
    int v = -1;
    const auto r = std::from_chars(text.data() + at, text.data() + at + 2, v);
    return r.ec == std::errc() && r.ptr == text.data() + at + 2 ? v : -1;
  };
  const int month = number(0), day = number(3), yy = number(6);
  if (month < 0 || day < 0 || yy < 0) return std::nullopt;
  const Date d{yy < 80 ? 2000 + yy : 1900 + yy, month, day};
  const std::chrono::year_month_day ymd{std::chrono::year(d.year), std::chrono::month(d.month),
                                        std::chrono::day(d.day)};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

std::string Format(const char* pattern, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// The shortest of "3.25" and the nine digits that give the very single back.
std::string SingleText(float value) {
  const std::string cents = Format("%.2f", static_cast<double>(value));
  if (std::strtof(cents.c_str(), nullptr) == value) return cents;
  return Format("%.9g", static_cast<double>(value));
}

std::string Cents(float value) {
  return Format("%.2f", static_cast<double>(value) + 0.0);  // no "-0.00"
}

struct Outside {
  Date date;
  std::string type, check, memo, category;
  bool cleared;
  float amount, balance;
};

std::optional<Outside> OutsideOf(const Record& r) {
  const auto date = RecordDate(checkbook::TextOf(r.date));
  if (!date) return std::nullopt;
  Outside o{*date,
            TrimRight(FromCp437(checkbook::TextOf(r.type))),
            {},
            TrimRight(FromCp437(checkbook::TextOf(r.memo))),
            TrimRight(FromCp437(checkbook::TextOf(r.category))),
            r.IsCleared(),
            r.amount,
            r.balance};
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
  std::string name;
  for (char c : code)
    if (c != ' ' || (!name.empty() && name.back() != ' ')) name += c;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string AccountName(bool income, std::string_view code) {
  const std::string name = CompactCode(code);
  return std::string(income ? "Income:" : "Expenses:") + (name.empty() ? "Uncategorized" : name);
}

std::string LedgerEntry(const Outside& o, bool income) {
  // A semicolon would start a comment in the middle of the description.
  std::string description = o.memo.empty() ? o.type : o.memo;
  for (char& ch : description)
    if (ch == ';') ch = ',';
  std::string e = IsoDate(o.date) + (o.cleared ? " *" : "") +
                  (o.check.empty() ? "" : " (" + o.check + ")") + " " + description + "\n";
  e += "    " + AccountName(income, o.category) + "  " + Cents(-o.amount) + "\n";
  e += "    Assets:Checking  " + Cents(o.amount) + "\n\n";
  return e;
}

std::string QifEntry(const Outside& o) {
  std::string e = Format("D%02d/%02d/%04d\n", o.date.month, o.date.day, o.date.year);
  e += "T" + Cents(o.amount) + "\n";
  if (!o.check.empty()) e += "N" + o.check + "\n";
  e += "P" + (o.memo.empty() ? o.type : o.memo) + "\n";
  e += "L" + CompactCode(o.category) + "\n";
  if (o.cleared) e += "C*\n";
  return e + "^\n";
}

// The register named in MONEY.FIL, as a host path, through the checkbook's own reading.
std::filesystem::path RegisterPath(DosSession& dos, std::string& name) {
  if (!std::filesystem::exists(dos.HostPath(checkbook::kAccountFile)))
    throw InputErrorAt(checkbook::kAccountFile.data(), 0, "missing: it names the register");
  name = checkbook::ReadAccount(dos.K()).register_name;
  if (name.empty()) throw InputErrorAt("MONEY.FIL", 0, "names no register file");
  return dos.HostPath(name);
}

std::vector<Record> ReadRecords(const std::string& bytes) {
  const long count = checkbook::RecordCount(static_cast<long>(bytes.size()));
  std::vector<Record> records;
  for (long i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * checkbook::kRecordSize;
    records.push_back(Record::Parse(
        std::string_view(bytes).substr(std::min(at, bytes.size()), checkbook::kRecordSize)));
  }
  return records;
}

struct TypeName {
  std::string_view outside, stored;
  bool income;
};
constexpr TypeName kTypes[] = {{"Deposit", "Deposit ", true},
                               {"Withdraw", "Withdraw", false},
                               {"Acct.Fee", "Acct.Fee", false},
                               {"Interest", "Interest", true},
                               {"Check", kCheckPrefix, false}};

std::optional<Date> IsoDateOf(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::string mmddyy = std::string(text.substr(5, 2)) + "-" + std::string(text.substr(8, 2)) +
                             "-" + std::string(text.substr(2, 2));
  const auto d = RecordDate(mmddyy);
  if (!d || std::to_string(d->year) != text.substr(0, 4)) return std::nullopt;
  return d;
}

float Amount(const std::string& text, const std::string& file, std::size_t line) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v))
    throw InputErrorAt(file, line, "an amount that is no number: \"" + Printable(text) + "\"");
  return v;
}

}  // namespace

void ExportRegister(const std::filesystem::path& data, RegisterFormat format, std::ostream& out,
                    std::ostream& notes) {
  DosSession dos(data);
  std::string name;
  const std::filesystem::path path = RegisterPath(dos, name);
  const std::vector<Record> records = ReadRecords(ReadWholeFile(path));
  out << (format == RegisterFormat::kCsv   ? CsvLine({kColumns.begin(), kColumns.end()})
          : format == RegisterFormat::kQif ? "!Type:Bank\n"
                                           : "");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::optional<Outside> o = OutsideOf(records[i]);
    if (!o) {
      notes << "tavotool: " << name << " record " << i + 1 << ": no valid date, left out\n";
      continue;
    }
    switch (format) {
      case RegisterFormat::kCsv:
        out << CsvLine({IsoDate(o->date), o->type, o->check, o->memo, o->category,
                        o->cleared ? "yes" : "no", SingleText(o->amount), SingleText(o->balance)});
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

void ImportRegister(const std::filesystem::path& data, const std::string& file,
                    std::string_view text, bool dry_run, std::ostream& out) {
  DosSession dos(data);
  std::string name;
  const std::filesystem::path path = RegisterPath(dos, name);

  ImportReport report(dry_run);
  std::vector<Record> added;
  for (const CsvRecord& row : ReadCsv(text, kColumns, file)) {
    const std::vector<std::string>& f = row.fields;
    const std::optional<Date> date = IsoDateOf(f[0]);
    if (!date) {
      report.Skipped(row.line, "no valid date from 1980 to 2079 (YYYY-MM-DD)");
      continue;
    }
    const TypeName* type = nullptr;
    for (const TypeName& t : kTypes)
      if (IEquals(f[1], t.outside)) type = &t;
    if (!type)
      throw InputErrorAt(file, row.line,
                         "a type that is none of Deposit, Withdraw, Acct.Fee, Interest, Check");
    if (!IEquals(f[5], "yes") && !IEquals(f[5], "no") && !f[5].empty())
      throw InputErrorAt(file, row.line, "cleared must be yes or no");
    float amount = Amount(f[6], file, row.line);
    // The checkbook's sign rule: deposits and interest add, everything else takes away.
    amount = type->income ? std::fabs(amount) : -std::fabs(amount);

    const bool check = type->stored == kCheckPrefix;
    FieldIn check_number, memo, category;
    try {
      if (check) check_number = Fit("check", f[2], kCheckDigits);
      memo = Fit("memo", f[3], kMemoRoom);
      category = Fit("category", f[4], 9);
    } catch (const InputError& bad) {
      throw InputErrorAt(file, row.line, bad.what());
    }
    Record r;
    checkbook::SetText(r.type, std::string(type->stored) + check_number.stored);
    checkbook::SetText(r.date, Format("%02d-%02d-%02d", date->month, date->day, date->year % 100));
    checkbook::SetText(r.memo, memo.stored);
    checkbook::SetText(r.category, category.stored);
    r.cleared = IEquals(f[5], "yes") ? checkbook::kClearedMark : ' ';
    r.amount = amount;
    std::vector<FieldIn> fields{{"date", IsoDate(*date), {}, {}},
                                {"type", std::string(type->outside), {}, {}}};
    if (check) fields.push_back(std::move(check_number));
    fields.push_back(std::move(memo));
    fields.push_back(std::move(category));
    fields.push_back({"cleared", r.IsCleared() ? "yes" : "no", {}, {}});
    fields.push_back({"amount", SingleText(amount), {}, {}});
    report.Added(row.line, fields);
    added.push_back(r);
  }
  if (dry_run) {
    for (const std::string& line : report.Lines()) out << line << "\n";
    out << report.Summary(name, true) << "\n";
    return;
  }

  const kit::DataLock lock = kit::DataLock::Take(path);
  // The new records go where the checkbook appends: after the records it counts.
  std::string bytes = ReadWholeFile(path, true);
  const std::vector<Record> records = ReadRecords(bytes);
  bytes.resize(records.size() * checkbook::kRecordSize, '\0');
  float balance = records.empty() ? 0.0f : records.back().balance;
  for (Record r : added) {
    balance = balance + r.amount;  // single precision, as the checkbook adds
    r.balance = balance;
    bytes += r.Serialize();
  }
  if (!added.empty()) {
    ReplaceWholeFile(path, bytes);
    // A register name without "." has no balance file, in the checkbook as here.
    if (checkbook::BalanceFileName(name)) checkbook::WriteBalanceFile(dos.K(), name, balance);
  }
  out << report.Summary(name, false) << "\n";
}

}  // namespace tavotool
