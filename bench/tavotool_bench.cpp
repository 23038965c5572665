// tavotool at 100,000 records: the phone book as vCard and CSV, the register as CSV and a ledger
// journal, the notes as iCalendar; each export, and the import of such an export into an empty
// data directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "checkbook/record.h"
#include "tavotool/note_exchange.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/register_exchange.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 100'000;

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A data folder holding all three kinds of data, and an empty one beside it.
struct Data {
  Data() {
    const fs::path data = dir.Path() / "data", fresh = dir.Path() / "fresh";
    fs::create_directory(data);
    fs::create_directory(fresh);
    std::string phone, bank, notes;
    float balance = 0;
    for (int i = 0; i < kRecords; ++i) {
      const std::string n = std::to_string(i);
      phone += Padded("Name " + n, 20) + Padded(n + " Main St", 20) + Padded("Town " + n, 12) +
               "ST" + Padded(n.substr(0, 5), 5) + Padded("555-" + n, 14);
      checkbook::Record r;
      checkbook::SetText(r.type, i % 3 ? "Withdraw" : "Deposit ");
      char date[16];
      std::snprintf(date, sizeof date, "%02d-%02d-%02d", i % 12 + 1, i % 28 + 1, i % 100);
      checkbook::SetText(r.date, date);
      checkbook::SetText(r.memo, "Memo " + n);
      checkbook::SetText(r.category, "Food");
      r.cleared = ' ';
      r.amount = i % 3 ? -1.25f : 2.5f;
      balance = balance + r.amount;
      r.balance = balance;
      bank += r.Serialize();
      notes += "\xFE" + std::string(date, 6) + "20" + std::string(date + 6, 2) +
               "    3 \r\nFirst line " + n + "\r\nSecond line\r\nThird line\r\n";
    }
    tavo_test::WriteFile(data / "DIALER.DAT", phone);
    tavo_test::WriteFile(data / "BANK.DAT", bank);
    tavo_test::WriteFile(data / "TAVOCALE.DAT", notes);
    for (const fs::path& d : {data, fresh})
      tavo_test::WriteFile(d / "MONEY.FIL", "BANK.DAT\r\n\"Bench\"\r\n");
  }
  tavo_test::TempDir dir;
};

Data& Shared() {
  static Data data;
  return data;
}

using Export = std::function<std::string(const fs::path&)>;
// The data directory, the input file (absolute: a register import works in the data directory)
// and its text.
using Import = std::function<void(const fs::path&, const std::string&, std::string_view)>;

void BM_Export(benchmark::State& state, const Export& export_) {
  const fs::path data = Shared().dir.Path() / "data";
  for (auto _ : state) benchmark::DoNotOptimize(export_(data));
}

void BM_Import(benchmark::State& state, const Export& export_, const Import& import,
               const char* file) {
  const fs::path root = Shared().dir.Path();
  const std::string text = export_(root / "data");
  const std::string input = (root / "input").string();
  std::ofstream(input, std::ios::binary) << text;
  for (auto _ : state) {
    fs::remove(root / "fresh" / file);
    import(root / "fresh", input, text);
  }
}

std::ostringstream sink;
const Export kVCard = [](const fs::path& d) {
  return tavotool::ExportPhoneBook(d, tavotool::PhoneFormat::kVCard);
};
const Export kPhoneCsv = [](const fs::path& d) {
  return tavotool::ExportPhoneBook(d, tavotool::PhoneFormat::kCsv);
};
const Export kRegisterCsv = [](const fs::path& d) {
  return tavotool::ExportRegister(d, tavotool::RegisterFormat::kCsv, sink);
};
const Export kLedger = [](const fs::path& d) {
  return tavotool::ExportRegister(d, tavotool::RegisterFormat::kLedger, sink);
};
const Export kIcs = [](const fs::path& d) {
  return tavotool::ExportNotes(d, tavotool::NoteForm::kJournal);
};

BENCHMARK_CAPTURE(BM_Export, phone_vcard, kVCard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, phone_csv, kPhoneCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, register_csv, kRegisterCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, register_ledger, kLedger)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, notes_ics, kIcs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_Import, phone_vcard, kVCard,
    [](const fs::path& d, const std::string& in, std::string_view) {
      tavotool::ImportPhoneBook(d, in, tavotool::PhoneFormat::kVCard, {}, sink);
    },
    "DIALER.DAT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_Import, phone_csv, kPhoneCsv,
    [](const fs::path& d, const std::string& in, std::string_view) {
      tavotool::ImportPhoneBook(d, in, tavotool::PhoneFormat::kCsv, {}, sink);
    },
    "DIALER.DAT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_Import, register_csv, kRegisterCsv,
    [](const fs::path& d, const std::string& in, std::string_view) {
      tavotool::ImportRegister(d, in, {}, sink);
    },
    "BANK.DAT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_Import, notes_ics, kIcs,
    [](const fs::path& d, const std::string&, std::string_view t) {
      tavotool::ImportNotes(d, "in.ics", t, false, sink);
    },
    "TAVOCALE.DAT")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
