// SPDX-License-Identifier: MIT
// Printing lists and labels (bytes as LPT1 receives them), the old phone book's conversion, and
// the error policy when DIALER.DAT cannot be opened.
#include "host/printer/attach.h"
#include "host/printer/cups_sink.h"
#include "host/settings/settings.h"
#include "tests/host/printer/private_cups.h"
#include "tests/phone/phone_fixture.h"

namespace phone_test {
namespace {

using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;

// The lines of a print run, after the blank and backspace of the readiness test.
std::vector<std::string> Lines(const std::string& printed) {
  std::vector<std::string> lines;
  EXPECT_EQ(printed.substr(0, 2), " \b");
  std::size_t at = 2;
  for (std::size_t end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(printed.substr(at, end - at));
  EXPECT_EQ(at, printed.size()) << "output after the last line end";
  return lines;
}

const std::string kRule(80, '=');
const std::string kHeads =
    "Name                 Address              City          St  Zip    Phone";
const std::string kFooter = std::string(49, ' ') + "tavorilo PLUS (TM)  Ver.6.0";

class Printing : public PhoneTestNoMouse {
 protected:
  Printing() { CapturePrinting(); }
  // (P)rint, optionally a name criterion, Continue, then paper or labels and Enter at
  // "Set Printer".
  void Print(char medium, std::string_view name = {}) {
    Text("P");
    if (!name.empty()) {
      Keys({kEnter});
      Text(name);
      Keys({kEnter});
    }
    for (int i = 0; i < 12; ++i) Keys({kDown});
    Keys({kEnter});
    Text(std::string(1, medium));
    Keys({kEnter});
  }
  // Esc once the print run is over: each entry printed asks the keyboard for Esc.
  void Leave() { frontend.Wait(std::chrono::seconds(10)).Key(kEsc); }
  void ExpectPage(const std::vector<std::string>& lines, std::size_t first, int page, int entries) {
    ASSERT_GE(lines.size(), first + 66);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[first + i], "");
    EXPECT_EQ(lines[first + 4], std::string(34, ' ') + "Page:  " + std::to_string(page));
    EXPECT_EQ(lines[first + 5], "");
    EXPECT_EQ(lines[first + 6], kHeads);
    EXPECT_EQ(lines[first + 7], kRule);
    for (int i = entries; i < 50; ++i) EXPECT_EQ(lines[first + 8 + i], "") << i;
    EXPECT_EQ(lines[first + 58], kRule);
    EXPECT_EQ(lines[first + 59], kFooter);
    for (int i = 60; i < 66; ++i) EXPECT_EQ(lines[first + i], "");
  }
};

// A run on paper: the directory, the name criterion, the entries on each page, and some entry
// lines as they must read (line index in the run, text).
struct PaperCase {
  const char* name;
  std::string directory;
  char medium;  // as typed at "Print to"
  std::string_view criterion;
  std::vector<int> entries_per_page;
  std::vector<std::pair<std::size_t, std::string>> lines;
};

class PaperRuns : public Printing, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperRuns, FillTheirPages) {
  const PaperCase& c = GetParam();
  Directory(c.directory);
  Print(c.medium, c.criterion);
  Leave();
  EXPECT_EQ(Run().exit_code, 0);
  const std::vector<std::string> lines = Lines(printed);
  ASSERT_EQ(lines.size(), c.entries_per_page.size() * 66);
  for (std::size_t page = 0; page < c.entries_per_page.size(); ++page)
    ExpectPage(lines, page * 66, static_cast<int>(page + 1), c.entries_per_page[page]);
  for (const auto& [at, text] : c.lines) EXPECT_EQ(lines[at], text) << at;
}

INSTANTIATE_TEST_SUITE_P(
    Paper, PaperRuns,
    ::testing::Values(
        PaperCase{
            "OneHundredTwentyEntriesFillThreePages",
            NumberedDirectory(99) + NumberedDirectory(21),
            'P',
            {},
            {50, 50, 20},
            {{8,
              "Name 01              01 Main St           Town 01       ST  10001 555-0101      "},
             {132 + 8 + 19,
              "Name 21              21 Main St           Town 21       ST  10021 555-0121      "}}},
        PaperCase{"FiftyEntriesEndingWithTheLastRecordMakeOnePage",
                  NumberedDirectory(50),
                  'p',
                  {},
                  {50},
                  {}},
        PaperCase{"NoMatchPrintsOneEmptyPage", NumberedDirectory(5), 'P', "zzz", {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Printing, ThreeLabelsAfterFourTestLabels) {
  Directory(Record("Ann", "1 Elm", "Rome", "NY", "13440") + Record("Bo", "2 Oak", "Utica", "NY") +
            Record("Cy", "3 Ash", "Long City 12", "PA", "19001"));
  Print('L');
  Text("TtC");
  Leave();
  EXPECT_EQ(Run().exit_code, 0);
  const std::vector<std::string> test = {
      "", "Name--------------->", "Address------------>", "City, St   Zip--------->", "", ""};
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), test.begin(), test.end());
  const auto label = [&](std::string name, std::string address, std::string city_line) {
    name.resize(20, ' ');
    address.resize(20, ' ');
    expected.insert(expected.end(), {"", name, address, city_line, "", ""});
  };
  label("Ann", "1 Elm", "Rome, NY   13440");
  label("Bo", "2 Oak", "Utica, NY        ");
  label("Cy", "3 Ash", "Long City 12, PA   19001");
  EXPECT_EQ(Lines(printed), expected);
}

TEST_F(Printing, EscAtThePrintToQuestionPrintsNothing) {
  Directory(NumberedDirectory(5));
  Text("P");
  for (int i = 0; i < 12; ++i) Keys({kDown});
  Keys({kEnter, kEsc, kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(printed, "");  // not even the readiness test
}

TEST_F(PhoneTestNoMouse, APrinterOffLineIsReportedUntilEsc) {
  Directory(NumberedDirectory(5));  // no sink on LPT1: off line
  Text("P");
  for (int i = 0; i < 12; ++i) Keys({kDown});
  Keys({kEnter});
  Text("P");
  RunUntilIdle();
  // The prompt box ends at column 79, over the corner of the main screen's bottom box.
  EXPECT_EQ(Row(23), "║" + std::string(18, ' ') + "      Printer is not Ready !!           " +
                         std::string(19, ' ') + "║╗");
  EXPECT_EQ(Attr(23, 26), 0x0E);
}

// A print server that accepts and never answers: the printer reads as not ready after the
// sink's bound, Esc leaves the prompt at once, and the program ends without waiting on it.
TEST_F(PhoneTestNoMouse, ADeadPrintServerIsNotReadyAndEscWorks) {
  tavo_test::SilentServer server;
  host::Settings settings;
  settings.Set("printer", "queue", "office");
  host::AttachPrinter(machine_, settings);
  Directory(NumberedDirectory(5));
  Text("P");
  for (int i = 0; i < 12; ++i) Keys({kDown});
  Keys({kEnter});
  Text("P");
  Keys({kEsc, kEsc, kEsc});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4 * host::CupsSink::kCallBound);
}

// ---- conversion ---------------------------------------------------------------------------

std::string OldRecord(std::string name, std::string phone) {
  name.resize(59, ' ');
  phone.resize(13, ' ');
  return name + phone;
}

TEST_F(PhoneTest, TenOldRecordsAreConvertedAndTheOldFileRenamed) {
  std::string old, converted;
  for (int i = 0; i < 10; ++i) {
    old += OldRecord("Old " + std::to_string(i), "555-010" + std::to_string(i));
    converted += OldRecord("Old " + std::to_string(i), "").substr(0, 59) + " " +
                 OldRecord("", "555-010" + std::to_string(i)).substr(59);
  }
  tavo_test::WriteFile("PHONE.DAT", old);
  tavo_test::WriteFile("PHONE.OLD", "older");
  Text("x");
  RunUntilIdle();
  EXPECT_EQ(
      host::ScreenRowCp437(machine_, 4),
      " \xBA NOTE !   This phone book/dialer module uses a new phone number format, if  \xBA ");
  EXPECT_EQ(host::ScreenRowCp437(machine_, 21).substr(1, 30),
            "\xC8\xCD\xCD\xCD[ (C)ontinue   (A)bort ]\xCD\xCD");
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT"));

  Text("c");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), converted);
  EXPECT_EQ(DirectoryBytes().size(), 730u);
  EXPECT_EQ(tavo_test::ReadFile("PHONE.OLD"), old);
  EXPECT_FALSE(std::filesystem::exists("PHONE.DAT"));
  EXPECT_FALSE(std::filesystem::exists("temp.tmp"));
}

TEST_F(PhoneTest, AnEmptyOldFileGivesASeededDirectory) {
  tavo_test::WriteFile("PHONE.DAT", "");
  Text("C");
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes().substr(0, 14), "Qelvor Systems");
  EXPECT_EQ(tavo_test::ReadFile("PHONE.OLD"), "");
  EXPECT_FALSE(std::filesystem::exists("PHONE.DAT"));
}

TEST_F(PhoneTest, AbortAndAnExistingDirectoryLeaveEverythingAsItWas) {
  tavo_test::WriteFile("PHONE.DAT", OldRecord("Old", "1"));
  Text("a");
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists("DIALER.DAT"));
  EXPECT_FALSE(std::filesystem::exists("PHONE.OLD"));

  Directory(NumberedDirectory(2));
  Keys({kEsc});
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DirectoryBytes(), NumberedDirectory(2));
  EXPECT_EQ(tavo_test::ReadFile("PHONE.DAT"), OldRecord("Old", "1"));
}

// ---- error policy -------------------------------------------------------------------------

TEST_F(PhoneTest, ADirectoryThatCannotBeOpenedIsReportedAndEscLeaves) {
  std::filesystem::create_directory("DIALER.DAT");
  RunUntilIdle();
  EXPECT_EQ(Row(21).rfind("Path/File access error: DIALER.DAT (Is a directory)", 0), 0u) << Row(21);
  EXPECT_EQ(Row(22).rfind("(ESC) leaves, any other key tries again", 0), 0u) << Row(22);
  EXPECT_EQ(Attr(21, 1), 0x0E);
  Keys({kEnter, kEsc});  // another try fails the same way; Esc then leaves, as a failed run
  const kit::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.report, "Path/File access error: DIALER.DAT (Is a directory)");
  EXPECT_TRUE(std::filesystem::is_directory("DIALER.DAT"));
}

}  // namespace
}  // namespace phone_test
