// tavotool on a phone book of 100,000 entries: export as vCard and CSV, and the import of such
// an export into an empty data directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "tavotool/phone_exchange.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 100'000;

std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A directory in the data folder and an empty one beside it.
struct Books {
  Books() {
    fs::create_directory("data");
    fs::create_directory("fresh");
    std::string bytes;
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(i);
      bytes += Field("Name " + n, 20) + Field(n + " Main St", 20) + Field("Town " + n, 12) + "ST" +
               Field(n.substr(0, 5), 5) + Field("555-" + n, 14);
    }
    tavo_test::WriteFile("data/DIALER.DAT", bytes);
  }
  tavo_test::TempDir dir;
};

void BM_Export(benchmark::State& state, tavotool::PhoneFormat format) {
  Books books;
  for (auto _ : state) benchmark::DoNotOptimize(tavotool::ExportPhoneBook("data", format));
}

void BM_Import(benchmark::State& state, tavotool::PhoneFormat format) {
  Books books;
  const std::string text = tavotool::ExportPhoneBook("data", format);
  for (auto _ : state) {
    fs::remove("fresh/DIALER.DAT");
    std::ostringstream out;
    tavotool::ImportPhoneBook("fresh", "in", text, format, false, out);
  }
}

BENCHMARK_CAPTURE(BM_Export, vcard, tavotool::PhoneFormat::kVCard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, tavotool::PhoneFormat::kCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, vcard, tavotool::PhoneFormat::kVCard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, csv, tavotool::PhoneFormat::kCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
