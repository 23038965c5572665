// SPDX-License-Identifier: MIT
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
#include "kit/files/journal.h"
#include "tavotool/history_list.h"
#include "tavotool/note_exchange.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/register_exchange.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// Measures exports and imports over one generated data set that all the benchmarks share. The
// first benchmark to run builds the set on disk, and later ones reuse it. Each export reads the
// data directory and returns one text; each import case makes that text once, before its loop,
// then loads it into the second directory again and again. Exports are kept as named function
// objects so that the import cases can reuse them as their source.
constexpr int kRecords = 100'000;

// Cuts as well as pads, so a field is exactly width bytes whatever the text's length.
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
    // The sum stays exact in a float: 2.5, -1.25, -1.25 gives balances of 2.5, 1.25 and 0, then
    // repeats, so it never grows with the record count.
    float balance = 0;
    for (int i = 0; i < kRecords; ++i) {
      const std::string n = std::to_string(i);
      // The fields have no separators, so their widths must add up to one record: 20 + 20 + 12 + 2
      // + 5 + 14 = 73 bytes.
      phone += Padded("Name " + n, 20) + Padded(n + " Main St", 20) + Padded("Town " + n, 12) +
               "ST" + Padded(n.substr(0, 5), 5) + Padded("555-" + n, 14);
      checkbook::Record r;
      checkbook::SetText(r.type, i % 3 ? "Withdraw" : "Deposit ");
      char date[16];
      // Days stop at 28 so that every month has them; i = 27 gives 04-28-27.
      std::snprintf(date, sizeof date, "%02d-%02d-%02d", i % 12 + 1, i % 28 + 1, i % 100);
      checkbook::SetText(r.date, date);
      checkbook::SetText(r.memo, "Memo " + n);
      checkbook::SetText(r.category, "Food");
      r.cleared = ' ';
      r.amount = i % 3 ? -1.25f : 2.5f;
      balance = balance + r.amount;
      r.balance = balance;
      bank += r.Serialize();
      // The note header needs a four-digit year, so "20" goes in after the first six characters:
      // 04-28-27 becomes 04-28-2027. The 3 must match the number of text lines that follow.
      notes += "\xFE" + std::string(date, 6) + "20" + std::string(date + 6, 2) +
               "    3 \r\nFirst line " + n + "\r\nSecond line\r\nThird line\r\n";
    }
    tavo_test::WriteFile(data / "DIALER.DAT", phone);
    tavo_test::WriteFile(data / "BANK.DAT", bank);
    tavo_test::WriteFile(data / "TAVOCALE.DAT", notes);
    // Both directories need the account file naming BANK.DAT, so the import target holds this one
    // file from the start.
    for (const fs::path& d : {data, fresh})
      tavo_test::WriteFile(d / "MONEY.FIL", "BANK.DAT\r\n\"Bench\"\r\n");
  }
  tavo_test::TempDir dir;
};

// Built on the first call and removed with its temporary directory at program exit.
Data& Shared() {
  static Data data;
  return data;
}

using Write = std::function<void(const fs::path&, std::ostream&)>;
using Export = std::function<std::string(const fs::path&)>;
// The data directory, the input file (absolute: a register import works in the data directory)
// and its text.
using Import = std::function<void(const fs::path&, const std::string&, std::string_view)>;

// Takes the bytes and keeps none, as a pipe to another program would.
struct Discard : std::streambuf {
  char block[1 << 16];
  std::size_t bytes = 0;
  Discard() { setp(block, block + sizeof block); }
  int_type overflow(int_type c) override {
    bytes += static_cast<std::size_t>(pptr() - pbase()) + 1;
    benchmark::DoNotOptimize(block);
    setp(block, block + sizeof block);
    return traits_type::not_eof(c);
  }
};

// Each export as tavotool runs it: streamed, never held whole.
void BM_Export(benchmark::State& state, const Write& write) {
  const fs::path data = Shared().dir.Path() / "data";
  for (auto _ : state) {
    Discard sink_buffer;
    std::ostream out(&sink_buffer);
    write(data, out);
    benchmark::DoNotOptimize(sink_buffer.bytes);
  }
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
const Write kVCardWrite = [](const fs::path& d, std::ostream& out) {
  tavotool::ExportPhoneBook(d, tavotool::PhoneFormat::kVCard, tavotool::VCardVersion::k40, out);
};
const Write kPhoneCsvWrite = [](const fs::path& d, std::ostream& out) {
  tavotool::ExportPhoneBook(d, tavotool::PhoneFormat::kCsv, tavotool::VCardVersion::k40, out);
};
const Write kRegisterCsvWrite = [](const fs::path& d, std::ostream& out) {
  tavotool::ExportRegister(d, tavotool::RegisterFormat::kCsv, out, sink);
};
const Write kLedgerWrite = [](const fs::path& d, std::ostream& out) {
  tavotool::ExportRegister(d, tavotool::RegisterFormat::kLedger, out, sink);
};
const Write kIcsWrite = [](const fs::path& d, std::ostream& out) {
  tavotool::ExportNotes(d, tavotool::NoteForm::kEvent, out);
};

// An export's text, for the imports to read.
Export Into(Write write) {
  return [write](const fs::path& d) {
    std::ostringstream out;
    write(d, out);
    return std::move(out).str();
  };
}
const Export kVCard = Into(kVCardWrite), kPhoneCsv = Into(kPhoneCsvWrite),
             kRegisterCsv = Into(kRegisterCsvWrite), kIcs = Into(kIcsWrite);

// `tavotool history -n 25` over a journal of 100,000 deletes: the newest page is read from the
// journal's end, not the whole of it.
void BM_HistoryNewestPage(benchmark::State& state) {
  tavo_test::TempDir dir;
  {
    kit::JournalEntry e;
    e.program = "phone";
    e.operation = "delete";
    e.before = std::string(73, 'a');
    std::string journal;
    for (int i = 0; i < 100000; ++i) {
      e.time_us = 1'800'000'000'000'000 + i;
      e.place = static_cast<std::uint64_t>(i) * 73;
      journal += kit::EncodeEntry(e);
    }
    fs::create_directory(".history");
    tavo_test::WriteFile(".history/DIALER.DAT.journal", journal);
  }
  tavotool::HistoryOptions options;
  options.data = ".";
  options.count = 25;
  for (auto _ : state) {
    std::ostringstream out;
    tavotool::ListHistory(options, out);
    benchmark::DoNotOptimize(out.str().size());
  }
}

BENCHMARK(BM_HistoryNewestPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, phone_vcard, kVCardWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, phone_csv, kPhoneCsvWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, register_csv, kRegisterCsvWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, register_ledger, kLedgerWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, notes_ics, kIcsWrite)->Unit(benchmark::kMillisecond);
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

// One journal entry whose DESCRIPTION is one content line of 1 to 16 MiB: the reading must grow
// with the line, not with its square (the line is cut at the bound, and reported).
void BM_ImportLongLine(benchmark::State& state) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\n"
      "DTSTART;VALUE=DATE:20240101\r\nDESCRIPTION:" +
      std::string(static_cast<std::size_t>(state.range(0)), 'x') +
      "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
  const fs::path fresh = Shared().dir.Path() / "fresh";
  for (auto _ : state) tavotool::ImportNotes(fresh, "long.ics", text, true, sink);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ImportLongLine)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 16 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
