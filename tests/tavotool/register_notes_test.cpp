// SPDX-License-Identifier: MIT
// tavotool on the register and the notes: ledger programs, a calendar and Python's csv module
// read what it writes, a round trip gives the same files, and bad input changes nothing.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checkbook/record.h"
#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::WriteFile;

// The texts stand here as the record stores them, not as tavotool prints them: a type eight
// characters wide, padded with blanks ("Deposit "), and a month-day-year date with a two-digit
// year.
struct Entry {
  const char* type;
  const char* date;
  const char* memo;
  const char* category;
  bool cleared;
  float amount;
};

// A register as the checkbook writes it: the seed record, then entries with their running
// balances added in single precision.
std::string Register(const std::vector<Entry>& entries) {
  // The records follow one another with nothing between them, so the register's size is the record
  // size times the number of entries.
  std::string bytes;
  float balance = 0;
  for (const Entry& e : entries) {
    checkbook::Record r;
    checkbook::SetText(r.type, e.type);
    checkbook::SetText(r.date, e.date);
    checkbook::SetText(r.memo, e.memo);
    checkbook::SetText(r.category, e.category);
    r.cleared = e.cleared ? checkbook::kClearedMark : ' ';
    r.amount = e.amount;
    // The sum stays in float because the round trip compares whole records: a balance summed in
    // double could differ in its last bits and fail the test. For kRegister it runs 0.00, 1250.10,
    // 1166.63, 1164.13, 1164.50, 1161.30.
    balance = balance + e.amount;
    r.balance = balance;
    bytes += r.Serialize();
  }
  return bytes;
}

// Each entry brings something a format could lose: a zero opening amount, a check number inside
// the type, quotes and a semicolon, a category with a leading blank, a byte outside ASCII, and
// years on both sides of 2000 (91 is read as 1991, 06 as 2006). Tests name these records by
// position, so a new entry changes their counts and row numbers.
const std::string kRegister =
    Register({{"Deposit ", "03-14-91", "Initial File Balance", " Other", true, 0.0f},
              {"Deposit ", "03-15-91", "Paycheck", "Salary", false, 1250.10f},
              {"C #10234", "03-16-91", "Groceries; milk \"2%\"", "Food", true, -83.47f},
              {"Acct.Fee", "04-01-91", "Service charge", "Bank", false, -2.5f},
              {"Interest", "12-31-05", "Year end", " Other", true, 0.37f},
              {"Withdraw", "01-02-06", "Caf\x82 au lait", "Food", false, -3.2f}});
// 1250.10 - 83.47 - 2.50 + 0.37 - 3.20, as the balance file and the ledger programs write it.
constexpr const char* kLastBalance = "1161.3";

// Two notes of two and one lines and one without text, as the calendar appends them.
const std::string kNotes =
    "\xFE"
    "12-25-2024    2 \r\nBuy gifts for \r\nCall \x81ncle; ok, fine\r\n"
    "\xFE"
    "01-01-2025    0 \r\n"
    "\xFE"
    "03-07-2024    1 \r\n\xFE line that starts with the header mark\r\n";

// Both directories have a MONEY.FIL that names BANK.DAT, but only Data() starts with a register
// and notes. What a test finds in Fresh() was therefore written by the import under test.
// GoogleTest builds a new fixture for each test, so no test sees another's files.
class ToolData : public ::testing::Test {
 protected:
  CommandResult Run(std::vector<std::string> args) {
    // The program's path has to be the first argument. The configuration directory is moved into
    // the temporary one so that the user's own settings cannot change a result.
    args.insert(args.begin(), TAVOTOOL_PATH);
    return RunCommand(args, {"XDG_CONFIG_HOME=" + dir.Path().string()});
  }
  fs::path Data() const { return dir.Path() / "data"; }
  fs::path Fresh() const { return dir.Path() / "fresh"; }
  void SetUp() override {
    for (const fs::path& d : {Data(), Fresh()}) {
      fs::create_directory(d);
      WriteFile(d / "MONEY.FIL", "BANK.DAT\r\n\"Household\"\r\n");
    }
    WriteFile(Data() / "BANK.DAT", kRegister);
    WriteFile(Data() / "TAVOCALE.DAT", kNotes);
  }
  tavo_test::TempDir dir;
};

TEST_F(ToolData, TheRegisterComesBackFromCsvWithItsBalancesAndBalanceFile) {
  ASSERT_EQ(Run({"check", "export", "--data", Data(), "-o", "r.csv"}).status, 0);
  const CommandResult imported = Run({"check", "import", "r.csv", "--data", Fresh()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "BANK.DAT: added 6, cut 0, transliterated 0, skipped 0\n");
  // Equal bytes mean more than equal amounts: the blanks in " Other", the code page byte in the
  // memo and the float bits of each balance must all survive the CSV text.
  EXPECT_EQ(ReadFile(Fresh() / "BANK.DAT"), kRegister);
  EXPECT_EQ(ReadFile(Fresh() / "BANK.BAL"), std::string(kLastBalance) + "\r\n");
  EXPECT_EQ(ReadFile(Data() / "BANK.DAT"), kRegister);
}

TEST_F(ToolData, PythonsCsvReaderReadsTheRegister) {
  ASSERT_EQ(Run({"check", "export", "--data", Data(), "-o", "r.csv"}).status, 0);
  // newline='' leaves the line ends to the csv module, as its reader expects. Row 0 is the header,
  // so rows[3] and rows[6] are the third and sixth records, and 7 rows are the header and six
  // records.
  const CommandResult read =
      RunCommand({"python3", "-c",
                  "import csv\nrows=list(csv.reader(open('r.csv',newline='',encoding='utf-8')))\n"
                  "print(len(rows))\nprint('|'.join(rows[3]))\nprint('|'.join(rows[6]))\n"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "7\n1991-03-16|Check|10234|Groceries; milk \"2%\"|Food|yes|-83.47|1166.63\n"
            "2006-01-02|Withdraw||Café au lait|Food|no|-3.20|1161.30\n");
}

TEST_F(ToolData, BothLedgerProgramsGiveTheLastBalance) {
  ASSERT_EQ(
      Run({"check", "export", "--data", Data(), "--format", "ledger", "-o", "j.journal"}).status,
      0);
  for (const char* program : {"hledger", "ledger"}) {
    const CommandResult r = RunCommand({program, "-f", "j.journal", "balance", "Assets:Checking"});
    ASSERT_EQ(r.status, 0) << program << ": " << r.err;
    // The search is for part of the output, so "1161.3" matches whether a program prints 1161.3 or
    // 1161.30.
    EXPECT_NE(r.out.find(kLastBalance), std::string::npos) << program << ":\n" << r.out;
  }
}

TEST_F(ToolData, QifHasOneBlockPerRecord) {
  const CommandResult r = Run({"check", "export", "--data", Data(), "--format", "qif"});
  ASSERT_EQ(r.status, 0);
  // The inner find gives the first end mark, the outer one the second, and the last + 2 takes that
  // mark in; the comparison thus covers the header and two blocks. If the second mark were
  // missing, npos + 2 would wrap to 1 and the one-character result would not match. The uncleared
  // paycheck has no C line, and neither block has an N line, which comes with a check number.
  EXPECT_EQ(r.out.substr(0, r.out.find("^\n", r.out.find("^\n") + 2) + 2),
            "!Type:Bank\nD03/14/1991\nT0.00\nPInitial File Balance\nLOther\nC*\n^\n"
            "D03/15/1991\nT1250.10\nPPaycheck\nLSalary\n^\n");
  EXPECT_NE(r.out.find("D03/16/1991\nT-83.47\nN10234\nPGroceries; milk \"2%\"\nLFood\nC*\n^\n"),
            std::string::npos);
}

TEST_F(ToolData, ARecordWithoutADateIsLeftOutAndSaidSo) {
  // Sixty zero bytes make one more record, the seventh, whose date field holds no date.
  WriteFile(Data() / "BANK.DAT", kRegister + std::string(60, '\0'));
  const CommandResult r = Run({"check", "export", "--data", Data()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tavotool: BANK.DAT record 7: no valid date, left out\n");
  // The header and the six dated records give seven line ends; the record left out adds none, not
  // even an empty row.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 7);
}

TEST_F(ToolData, TheNotesComeBackFromICalendarByteForByte) {
  // Both pairs deduce to the same type, a C string and a component kind, which the braced list
  // needs to be looped over.
  for (const auto& [form, kind] :
       {std::pair{"event", ICAL_VEVENT_COMPONENT}, std::pair{"journal", ICAL_VJOURNAL_COMPONENT}}) {
    ASSERT_EQ(Run({"calendar", "export", "--data", Data(), "--as", form, "-o", "n.ics"}).status, 0);
    icalcomponent* parsed = icalparser_parse_string(ReadFile("n.ics").c_str());
    ASSERT_NE(parsed, nullptr);
    // libical can return a component for faulty text and note the faults inside it as error
    // properties, so a non-null result alone does not show that the file is well formed.
    EXPECT_EQ(icalcomponent_count_errors(parsed), 0);
    EXPECT_EQ(icalcomponent_count_components(parsed, kind), 3) << form;
    icalcomponent_free(parsed);
    // The second pass must not add to the notes of the first. On the first pass there is no file
    // yet, which fs::remove reports as false without throwing.
    fs::remove(Fresh() / "TAVOCALE.DAT");
    const CommandResult imported = Run({"calendar", "import", "n.ics", "--data", Fresh()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadFile(Fresh() / "TAVOCALE.DAT"), kNotes) << form;
  }
}

TEST_F(ToolData, ACalendarProgramImportsTheDefaultExportOnItsDates) {
  ASSERT_EQ(Run({"calendar", "export", "--data", Data(), "-o", "e.ics"}).status, 0);
  const std::string cal = (dir.Path() / "cal").string();
  fs::create_directory(cal);
  // The data and configuration directories are both given, so calcurse neither reads nor changes
  // the user's own calendar.
  const CommandResult imported = RunCommand({"calcurse", "-D", cal, "-C", cal, "-i", "e.ics"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("3 events"), std::string::npos) << imported.out;
  // 800 days from the start of 2024 reach into March 2026, past the last note on 01-01-2025.
  const CommandResult days =
      RunCommand({"calcurse", "-D", cal, "-C", cal, "-Q", "--from", "01/01/2024", "--days", "800"});
  ASSERT_EQ(days.status, 0) << days.err;
  // The note that begins with the byte FE shows here as a black square, that byte's character in
  // code page 437, so it was taken as text and not as a header. The note without text needs a
  // summary to be listed, hence "(empty note)".
  for (const char* day : {"03/07/24:\n * \xE2\x96\xA0 line", "12/25/24:\n * Buy gifts for",
                          "01/01/25:\n * (empty note)"})
    EXPECT_NE(days.out.find(day), std::string::npos) << day << " in\n" << days.out;

  // A second calendar program, keeping one entry a file.
  const fs::path config = dir.Path() / "khal" / "khal";
  // khal looks for khal/config below XDG_CONFIG_HOME, which is why the name appears twice in the
  // path. Neither level exists yet, so the call has to be the one that makes parents too.
  fs::create_directories(config);
  fs::create_directories(dir.Path() / "khal-cal");
  WriteFile(config / "config",
            "[calendars]\n[[notes]]\npath = " + (dir.Path() / "khal-cal").string() +
                "\n[locale]\ndateformat = %Y-%m-%d\nlongdateformat = "
                "%Y-%m-%d\ntimeformat = %H:%M\ndatetimeformat = %Y-%m-%d "
                "%H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n");
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (dir.Path() / "khal").string(),
                                     "XDG_DATA_HOME=" + (dir.Path() / "khal-data").string(),
                                     "LC_ALL=C.UTF-8"};
  // Without --batch khal would ask about each event, and nobody is there to answer.
  const CommandResult into = RunCommand({"khal", "import", "--batch", "-a", "notes", "e.ics"}, env);
  ASSERT_EQ(into.status, 0) << into.err;
  const CommandResult listed = RunCommand({"khal", "list", "2024-01-01", "2025-12-31"}, env);
  ASSERT_EQ(listed.status, 0) << listed.err;
  for (const char* text :
       {"2024-03-07", "2024-12-25", "Buy gifts for", "2025-01-01", "(empty note)"})
    EXPECT_NE(listed.out.find(text), std::string::npos) << text << " in\n" << listed.out;
}

TEST_F(ToolData, EventsLandOnTheirLocalDateAndWhatCannotBeANoteIsReported) {
  // The places in the expected report are the BEGIN lines of the components, counted from 1: the
  // repeating event at 4, the one of 1899 at 14, the to-do at 18.
  WriteFile("other.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
            "BEGIN:VEVENT\r\nDTSTART:20240101T100000Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Standup\r\n"
            "END:VEVENT\r\n"
            "BEGIN:VEVENT\r\nDTSTART;TZID=America/New_York:20240101T230000\r\nSUMMARY:Late\r\n"
            "DESCRIPTION:one\\ntwo\\nthree\\nfour\\nfive\\nsix\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:18991231\r\nSUMMARY:Too old\r\nEND:VEVENT\r\n"
            "BEGIN:VTODO\r\nSUMMARY:Chores\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  // Run sets no time zone, so the command is built here, with the configuration directory given
  // again. Berlin is one hour ahead of UTC in January, which turns 10:00Z into 11:00.
  const CommandResult r =
      RunCommand({TAVOTOOL_PATH, "calendar", "import", "other.ics", "--data", Fresh()},
                 {"TZ=Europe/Berlin", "XDG_CONFIG_HOME=" + dir.Path().string()});
  ASSERT_EQ(r.status, 3) << r.err;  // skips and a cut
  // A note holds five lines. "Late" needs seven, the time with the summary and six of description,
  // so "five" and "six" are dropped; that counts as one cut, for the note and not for each line.
  EXPECT_EQ(r.out,
            "TAVOCALE.DAT: added 2, cut 1, transliterated 0, skipped 2 (line 14: a year outside "
            "1900 to 9999; line 18: a to-do, not a note); line 4: kept the first day of a "
            "repeating event\n");
  // 23:00 in New York is 05:00 the next day in Berlin.
  EXPECT_EQ(ReadFile(Fresh() / "TAVOCALE.DAT"),
            "\xFE"
            "01-01-2024    1 \r\n11:00 Standup\r\n"
            "\xFE"
            "01-02-2024    5 \r\n05:00 Late\r\none\r\ntwo\r\nthree\r\nfour\r\n");
}

// A time zone the calendar defines itself: 00:30 at +05:00 is 20:30 the day before in Berlin.
TEST_F(ToolData, AnEventInTheCalendarsOwnTimeZoneLandsOnItsLocalDate) {
  // "Plus Five" is no name a time zone database knows, so the right date can only come from the
  // offsets in the VTIMEZONE block.
  WriteFile("zoned.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n"
            "BEGIN:VTIMEZONE\r\nTZID:Plus Five\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
            "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
            "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20240101T000000Z\r\n"
            "DTSTART;TZID=Plus Five:20240105T003000\r\nSUMMARY:Early\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
  const CommandResult r =
      RunCommand({TAVOTOOL_PATH, "calendar", "import", "zoned.ics", "--data", Fresh()},
                 {"TZ=Europe/Berlin", "XDG_CONFIG_HOME=" + dir.Path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TAVOCALE.DAT: added 1, cut 0, transliterated 0, skipped 0\n");
  EXPECT_EQ(ReadFile(Fresh() / "TAVOCALE.DAT"),
            "\xFE"
            "01-04-2024    1 \r\n20:30 Early\r\n");
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The args stop before the file name, which the test adds, and the message leaves out the
// "tavotool: " prefix and the line end.
struct BadInput {
  const char* name;
  std::vector<std::string> args;
  const char* file;
  std::string text;
  std::string message;
};

// ToolData is already a test class, so only the parameter interface is added; SetUp still runs
// before each case.
class ToolDataBadInput : public ToolData, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ToolDataBadInput, IsRefusedWithItsPlaceAndNothingChanges) {
  WriteFile(GetParam().file, GetParam().text);
  std::vector<std::string> args = GetParam().args;
  // The import goes into Data(), not Fresh(), so that there are existing records and notes it
  // could damage.
  args.insert(args.end(), {GetParam().file, "--data", Data().string()});
  const CommandResult r = Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavotool: " + GetParam().message + "\n");
  // In the short-row case a good row comes before the bad one, so an unchanged register shows that
  // rows are not added one by one until the fault is met.
  EXPECT_EQ(ReadFile(Data() / "BANK.DAT"), kRegister);
  EXPECT_EQ(ReadFile(Data() / "TAVOCALE.DAT"), kNotes);
  // SetUp writes no balance file, so one found here would come from the refused import.
  EXPECT_FALSE(fs::exists(Data() / "BANK.BAL"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToolDataBadInput,
    ::testing::Values(
        BadInput{"RegisterRowTooShort",
                 {"check", "import"},
                 "short.csv",
                 "date,type,check,memo,category,cleared,amount,balance\r\n"
                 "2024-01-02,Deposit,,Pay,Salary,no,5.00,5.00\r\n2024-01-03,Deposit,,Pay\r\n",
                 "short.csv: line 3: 4 fields where there are 8 columns"},
        BadInput{"RegisterAmountNoNumber",
                 {"check", "import"},
                 "amount.csv",
                 "date,type,check,memo,category,cleared,amount,balance\r\n"
                 "2024-01-02,Deposit,,Pay,Salary,no,five,0\r\n",
                 "amount.csv: line 2: an amount that is no number: \"five\""},
        BadInput{"BrokenCalendarLine",
                 {"calendar", "import"},
                 "broken.ics",
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240101\r\n"
                 "this line is broken\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                 "broken.ics: line 5: not an iCalendar content line (NAME:VALUE)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
