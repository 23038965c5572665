// SPDX-License-Identifier: MIT
// tavotool with the contact files people have: phones', clouds' and mail programs' exports
// come in as far as an entry can hold them, and every loss is told; output goes where -o says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/phone/phone_fixture.h"
#include "tests/tavotool/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using phone_test::Record;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

using tavo_test::Sample;
using Contacts = tavo_test::ToolFixture;

// Puts contact files through the tool's import and export and checks the exit status, the printed
// text and the bytes of DIALER.DAT. A table of sample files goes through one parameterized test
// that compares the whole summary; the tests after it make their own input or look at the stored
// records. Within a test the data directory carries over from one run to the next, so the order of
// the imports decides the order of the records. Where a FIFO stands in for a file, a thread serves
// its other end or a time limit ends the wait.
struct SampleCase {
  const char* name;
  const char* file;
  // Arguments added to the import. The same file appears with and without --cut or --skip-bad to
  // show what the option changes.
  std::vector<std::string> options;
  // 0 also covers an import that only changed a number's form or guessed a character set; 3 means
  // that cards were skipped or properties dropped, and 1 that the import failed.
  int status;
  // The complete expected text with its final newline, so a new or reworded remark fails the case.
  std::string summary;
};

class ContactSample : public Contacts, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(ContactSample, ComesInAsFarAsAnEntryHoldsItAndTellsWhatDidNot) {
  const CommandResult r = ImportSample("phone", GetParam().file, GetParam().options);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  // Status 1 has its message on standard error, while 0 and 3 report on standard output. The
  // actual status picks the stream, so after a wrong status the failure still shows what the tool
  // said.
  EXPECT_EQ(r.status == 1 ? r.err : r.out, GetParam().summary);
}

// Two files run twice. In cloud-3.0.vcf the overlong number costs its card without --cut; with it,
// added goes from 2 to 3, cut from 1 to 2 and skipped from 1 to 0. One colonless line fails
// one-bad-card.vcf as a whole with status 1, while --skip-bad gives up that card and adds the
// other two. The last argument makes the test names from the name field, so names must differ and
// hold only characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Files, ContactSample,
    ::testing::Values(
        // The cell number, not the fax; a card known by its company; one with no name at all.
        SampleCase{"Phone21",
                   "phone-2.1.vcf",
                   {},
                   3,
                   "DIALER.DAT: added 3, cut 0, transliterated 0, skipped 1 (line 26: no name "
                   "(FN, N or ORG)); dropped TEL 3, EMAIL 1, PHOTO 1; line 1: the number \"+46 70 "
                   "123 45 67\" is stored as \"+46701234567\", without its blanks and "
                   "punctuation\n"},
        SampleCase{"WithoutCharset",
                   "phone-no-charset.vcf",
                   {},
                   0,
                   "DIALER.DAT: added 1, cut 0, transliterated 0, skipped 0; line 1: text that "
                   "is not UTF-8 and names no CHARSET, read as Windows-1252\n"},
        SampleCase{"Cloud30",
                   "cloud-3.0.vcf",
                   {},
                   3,
                   "DIALER.DAT: added 2, cut 1, transliterated 0, skipped 1 (line 23: the number "
                   "\"+44 (0) 20 7946 0958 ext. 1234\" is longer than 14 characters without its "
                   "blanks and punctuation (--cut stores it cut)); dropped ORG 1, ADR country 1, "
                   "EMAIL 1, TEL 1, ADR 1, NOTE 1; line 1: the number \"+46 70 765 43 21\" is "
                   "stored as \"+46707654321\", without its blanks and punctuation; line 17: the "
                   "number \"+1 (555) 555-0100\" is stored as \"+15555550100\", without its "
                   "blanks and punctuation\n"},
        SampleCase{"Cloud30Cut",
                   "cloud-3.0.vcf",
                   {"--cut"},
                   3,
                   "DIALER.DAT: added 3, cut 2, transliterated 0, skipped 0; dropped ORG 1, ADR "
                   "country 1, EMAIL 1, TEL 1, ADR 1, NOTE 1; line 1: the number \"+46 70 765 43 "
                   "21\" is stored as \"+46707654321\", without its blanks and punctuation; line "
                   "17: the number \"+1 (555) 555-0100\" is stored as \"+15555550100\", without "
                   "its blanks and punctuation\n"},
        SampleCase{"AltId40",
                   "altid-4.0.vcf",
                   {},
                   0,
                   "DIALER.DAT: added 1, cut 0, transliterated 0, skipped 0; line 1: the number "
                   "\"+81-90-1234-5678\" is stored as \"+819012345678\", without its blanks and "
                   "punctuation\n"},
        SampleCase{"MailCsv",
                   "mail-export.csv",
                   {},
                   3,
                   "DIALER.DAT: added 2, cut 0, transliterated 0, skipped 0; dropped E-mail "
                   "Address 1, Notes 1\n"},
        SampleCase{"OneBadCard",
                   "one-bad-card.vcf",
                   {},
                   1,
                   "tavotool: " + Sample("one-bad-card.vcf") +
                       ": line 9: a line that is no property (it has no colon)\n"},
        SampleCase{"OneBadCardSkipped",
                   "one-bad-card.vcf",
                   {"--skip-bad"},
                   3,
                   "DIALER.DAT: added 2, cut 0, transliterated 0, skipped 1 (line 9: a line "
                   "that is no property (it has no colon))\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three imports fill one DIALER.DAT, each adding after the records already there: two, then
// one, then two.
TEST_F(Contacts, TheEntriesHoldThePreferredNumberTheNameCp437ShowsAndTheFirstAddress) {
  ASSERT_EQ(Run({"phone", "import", Sample("cloud-3.0.vcf"), "--data", Data()}).status, 3);
  ASSERT_EQ(Run({"phone", "import", Sample("altid-4.0.vcf"), "--data", Data()}).status, 0);
  ASSERT_EQ(Run({"phone", "import", Sample("mail-export.csv"), "--data", Data()}).status, 3);
  // A number keeps its punctuation as long as it fits in 14 characters. "(555) 010-2000" is
  // exactly 14 long and stays as written, while "+46 70 765 43 21" has 16 and is stored as the 12
  // characters "+46707654321". The ö is the single CP437 byte 0x94; its escape ends at the t,
  // which is no hex digit.
  EXPECT_EQ(ReadFile(Data() / "DIALER.DAT"),
            Record("Karin Lindqvist", "Storgatan 12", "G\x94teborg", "", "411 3", "+46707654321") +
                Record("Bob Miller", "", "", "", "", "+15555550100") +
                Record("Taro Yamada", "", "", "", "", "+819012345678") +
                Record("Ann Smith", "12 Oak St", "Springfield", "IL", "62704", "(555) 010-2000") +
                Record("Carl Jones", "", "Shelbyville", "IL", "", "555-0188"));
}

TEST_F(Contacts, TheDryRunNamesWhatEachCardLoses) {
  const CommandResult r =
      Run({"phone", "import", Sample("phone-2.1.vcf"), "--data", Data(), "--dry-run"});
  // A dry run reports losses with the same status as the real import of this file in the table
  // above.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("line 1: add name \"Åsa Andersson\" address \"\" city \"\" state \"\" zip "
                       "\"\" phone \"+46701234567\" dropped: TEL TEL EMAIL PHOTO\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("line 20: add name \"Per Berg\" address \"\" city \"\" state \"\" zip \"\" "
                       "phone \"0740-11 22 33\" dropped: TEL\n"),
            std::string::npos)
      << r.out;
  // The file did not exist before, so even an empty one would show that the dry run had written.
  EXPECT_FALSE(fs::exists(Data() / "DIALER.DAT"));
}

TEST_F(Contacts, TheSameFileImportedTwiceAddsNothingTheSecondTime) {
  const std::vector<std::string> import{"phone", "import", Sample("mail-export.csv"), "--data",
                                        Data().string()};
  ASSERT_EQ(Run(import).status, 3);
  const std::string once = ReadFile(Data() / "DIALER.DAT");
  const CommandResult again = Run(import);
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(again.out,
            "DIALER.DAT: added 0, cut 0, transliterated 0, skipped 2 (line 2: already in "
            "DIALER.DAT; line 3: already in DIALER.DAT)\n");
  // Comparing the bytes also catches a rewrite that would reorder or alter the old records.
  EXPECT_EQ(ReadFile(Data() / "DIALER.DAT"), once);
  // With duplicates allowed, the same two records are appended again behind the first two, so the
  // file is exactly its old content twice.
  std::vector<std::string> allowed = import;
  allowed.push_back("--allow-duplicates");
  ASSERT_EQ(Run(allowed).status, 3);
  EXPECT_EQ(ReadFile(Data() / "DIALER.DAT"), once + once);
}

// Column names the import does not know stop it with status 1 before any row is taken, and the
// message lists the names that would do.
TEST_F(Contacts, ACsvHeaderWithoutAnyKnownColumnIsRefused) {
  WriteFile("odd.csv", "Vorname,Telefon\r\nAnn,555\r\n");
  const CommandResult r = Run({"phone", "import", "odd.csv", "--data", Data()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tavotool: odd.csv: line 1: the header row names none of name, address, city, state, "
            "zip, phone\n");
}

TEST_F(Contacts, ACalendarWithAByteOrderMarkImports) {
  // The mark is a literal of its own because a hex escape runs on over every hex digit: joined to
  // "BEGIN", the \xBF would swallow the B and the E.
  WriteFile("bom.ics",
            "\xEF\xBB\xBF"
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nBEGIN:VJOURNAL\r\n"
            "UID:1\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240105\r\n"
            "SUMMARY:Dentist\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
  const CommandResult r = Run({"calendar", "import", "bom.ics", "--data", Data()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TAVOCALE.DAT: added 1, cut 0, transliterated 0, skipped 0\n");
}

// -o onto what is no regular file is written into, as any tool writes there.
TEST_F(Contacts, ExportGoesIntoAFifoADeviceAndStandardOutput) {
  WriteFile(Data() / "DIALER.DAT", Record("Ann", "", "", "", "", "555-0100"));
  const std::string csv = "name,address,city,state,zip,phone\r\nAnn,,,,,555-0100\r\n";
  const fs::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // Opening a FIFO for writing waits until somebody opens it for reading, so the reader has to be
  // under way before the tool runs. The string belongs to the thread until the join, and is looked
  // at only after it.
  std::thread reader([&] { read = ReadFile(fifo); });
  const CommandResult to_fifo =
      Run({"phone", "export", "--format", "csv", "--data", Data(), "-o", fifo.string()});
  reader.join();
  EXPECT_EQ(to_fifo.status, 0) << to_fifo.err;
  EXPECT_EQ(read, csv);
  // An export that moved a finished file over the target would leave a regular file here.
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A null device of our own (major 1, minor 3), never the system's.
  const fs::path device = dir.Path() / "null";
  // Making a device node takes a privilege that an ordinary user lacks; mknod then fails and this
  // part is left out rather than failing the test.
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
    const CommandResult to_device = Run({"phone", "export", "--data", Data(), "-o", device});
    EXPECT_EQ(to_device.status, 0) << to_device.err;
    EXPECT_TRUE(fs::is_character_file(device));
  }

  const CommandResult to_stdout =
      Run({"phone", "export", "--format", "csv", "--data", Data(), "-o", "-"});
  EXPECT_EQ(to_stdout.out, csv);
  // The dash means standard output, and no file of that name may appear in the working directory.
  EXPECT_FALSE(fs::exists("-"));
}

// The directory is read in blocks that cut records: every record comes out whole, and a cut-off
// last record counts as the phone book counts it (when at least half of it is there).
TEST_F(Contacts, AnExportReadsEveryRecordAcrossTheReadsBlocks) {
  std::string directory;
  for (int i = 1; i <= 1000; ++i) directory += Record("Name " + std::to_string(i));
  // Guards the test's own premise: the directory must be larger than 64 KiB, or a single block of
  // that size could hold it and no record would be cut.
  ASSERT_GT(directory.size(), 65536u);
  struct Case {
    std::size_t cut_bytes;
    std::size_t rows;
  };
  // No tail leaves 1000 rows; 36 bytes are less than half a record and add nothing; 40 bytes are
  // enough for row 1001.
  for (const Case c : {Case{0, 1000}, Case{36, 1000}, Case{40, 1001}}) {
    WriteFile(Data() / "DIALER.DAT", directory + Record("Cut off").substr(0, c.cut_bytes));
    const CommandResult r =
        Run({"phone", "export", "--format", "csv", "--data", Data(), "-o", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    // Finding the first line break skips the header. Each round then takes the text up to the
    // comma and moves behind the next line break, so the loop ends only because the output's last
    // row has one too.
    for (std::size_t at = r.out.find('\n') + 1; at < r.out.size(); at = r.out.find('\n', at) + 1)
      names.push_back(r.out.substr(at, r.out.find(',', at) - at));
    // Must stop the test on a mismatch, because names[999] below needs at least 1000 entries.
    ASSERT_EQ(names.size(), c.rows) << c.cut_bytes;
    EXPECT_EQ(names[999], "Name 1000");
    EXPECT_EQ(names.back(), c.rows > 1000 ? "Cut off" : "Name 1000");
  }
}

// A FIFO where a data file should be is refused at once, naming the file: nothing ever writes
// into it, so an open that waits would wait for ever (the run is cut off after 10 s).
struct DataFifo {
  std::string file;
  // The subcommand and its action come first; the trace message reads both, so a case needs at
  // least two arguments.
  std::vector<std::string> args;
};

TEST_F(Contacts, AFifoInPlaceOfADataFileIsRefusedAndNeverWaitedOn) {
  WriteFile("one.csv", "name,phone\r\nAnn,555-0100\r\n");
  const std::vector<DataFifo> cases{
      {"DIALER.DAT", {"phone", "export"}},
      {"DIALER.DAT", {"phone", "import", "one.csv"}},
      {"TAVOCALE.DAT", {"calendar", "export"}},
  };
  for (const DataFifo& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const fs::path fifo = Data() / c.file;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The command is built by hand so that timeout can wrap it; the settings directory and --data
    // therefore have to be passed here as well.
    std::vector<std::string> argv{"timeout", "10", TAVOTOOL_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.insert(argv.end(), {"--data", Data().string()});
    const CommandResult r = tavo_test::RunCommand(argv, {"XDG_CONFIG_HOME=" + dir.Path().string()});
    // timeout exits with 124 when it had to stop the command, which tells a hang from the refusal
    // that the next check expects.
    EXPECT_NE(r.status, 124) << "waited on the FIFO";
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // DIALER.DAT comes up in two cases, and mkfifo fails on a name that is already taken.
    fs::remove(fifo);
  }
}

// An import's input may be a pipe, as a shell's process substitution gives one.
TEST_F(Contacts, AnImportReadsItsInputFromAFifo) {
  const fs::path fifo = dir.Path() / "input";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The writer waits in its open until the tool opens the FIFO for reading, so it needs a thread
  // of its own. The name "input" has no ending that could give away the format, and a pipe cannot
  // be read a second time.
  std::thread writer([&] { WriteFile(fifo, "name,phone\r\nAnn,555-0100\r\n"); });
  const CommandResult r = Run({"phone", "import", fifo.string(), "--data", Data()});
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "DIALER.DAT: added 1, cut 0, transliterated 0, skipped 0\n");
}

struct OptionError {
  std::vector<std::string> args;
  std::string message;
};

TEST_F(Contacts, OptionErrorsNameTheOptionTheValueAndWhatItTakes) {
  // The check cases name a file x that this test never makes, so the option has to be judged
  // before the input is opened. A column list can fail in two ways: "payee" is an unknown name,
  // while "memo,amount" has known names but lacks the date.
  const std::vector<OptionError> cases{
      {{"phone", "export", "--format", "pdf"},
       "--format: \"pdf\" is not accepted; it takes csv or vcard"},
      {{"phone", "export", "--vcard-version", "2.1"},
       "--vcard-version: \"2.1\" is not accepted; it takes 3.0 or 4.0"},
      {{"check", "import", "x", "--format", "xls"},
       "--format: \"xls\" is not accepted; it takes csv, ofx, qfx or qif"},
      {{"check", "import", "x", "--columns", "date,payee,amount"},
       "--columns: \"payee\" is no column it reads; it takes date, type, check, memo, category, "
       "cleared, amount, debit, credit, balance, skip"},
      {{"check", "import", "x", "--columns", "memo,amount"},
       "--columns: \"memo,amount\" has no date column; it needs date and amount (or debit and "
       "credit)"},
      {{"check", "import", "x", "--date-format", "%d.%b.%Y"},
       "--date-format: \"%d.%b.%Y\" has %b, which is none of %d, %m, %y and %Y"},
      {{"calendar", "export", "--as", "todo"},
       "--as: \"todo\" is not accepted; it takes event or journal"}};
  for (const OptionError& c : cases) {
    const CommandResult r = Run(c.args);
    // Status 2 keeps a mistake in the options apart from status 1, which the tests above get for
    // bad input.
    EXPECT_EQ(r.status, 2);
    // Only the first line has to match; whatever follows it is left open.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
  }
  const CommandResult help = Run({"--help"});
  EXPECT_NE(help.out.find("3 when a phone book or register import added"), std::string::npos)
      << help.out;
}

}  // namespace
