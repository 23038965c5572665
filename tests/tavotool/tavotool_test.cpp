// SPDX-License-Identifier: MIT
// tavotool against real peers: address books and Python's csv module read what it writes, and
// what they write comes back in; bad input changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/console/data_lock.h"
#include "kit/files/move_file.h"
#include "phone/records.h"
#include "tests/phone/phone_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
using phone_test::Record;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::WriteFile;

// Entries as the phone book stores them: code page 437 (0x81 is u-umlaut, 0xE1 sharp s),
// blank-filled, a converted entry's phone with its leading blank, a full 20-character name, and
// the characters vCard and CSV must escape.
const std::string kDirectory =
    Record("J\x81rgen M\x81ller",
           "Hauptstra\xE1"
           "e 5",
           "Berlin", "BE", "10115", " +49 30 123456") +
    Record("Smith, Ann", "1 Oak; Apt \"2\"", "Springfield", "IL", "62704", "(555) 010-2000") +
    Record("Back\\Slash Twenty Ch", "PO Box 907", "Marrowdale", "ZZ", "99999", "1(555)555-0199") +
    Record("Solo");

// Each test gets two directories to name with --data: Data() holds the four entries of kDirectory,
// Fresh() holds nothing, so what an import puts there is its own work. Files named without a
// directory, such as "all.vcf", mean the same file to the test and to the tool, because the child
// inherits the current directory.
class Tool : public ::testing::Test {
 protected:
  // Taken by value, so that putting the program's path in front leaves the caller's list as it
  // was.
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), TAVOTOOL_PATH);
    return RunCommand(args);
  }
  std::string Data() const { return (dir.Path() / "data").string(); }
  std::string Fresh() const { return (dir.Path() / "fresh").string(); }
  // Fresh() gets no DIALER.DAT on purpose: the dry-run test checks that the file has not come into
  // being.
  void SetUp() override {
    fs::create_directory(Data());
    fs::create_directory(Fresh());
    WriteFile(fs::path(Data()) / "DIALER.DAT", kDirectory);
  }
  tavo_test::TempDir dir;
};

// export_args choose the format on the way out. The import is handed the file with no format
// option, so it has to tell vCard from CSV by the file itself.
struct RoundTrip {
  const char* name;
  std::vector<std::string> export_args;
  const char* file;
};

class ToolRoundTrip : public Tool, public ::testing::WithParamInterface<RoundTrip> {};

// Goes from the records to the exchange format and back, then compares bytes, so a lost leading
// blank, a wrong fill or a character that comes back as another one shows.
TEST_P(ToolRoundTrip, ExportThenImportIntoAnEmptyDirectoryGivesTheSameFile) {
  std::vector<std::string> args{"phone", "export", "--data", Data(), "-o", GetParam().file};
  args.insert(args.end(), GetParam().export_args.begin(), GetParam().export_args.end());
  ASSERT_EQ(Run(args).status, 0);
  const CommandResult imported = Run({"phone", "import", GetParam().file, "--data", Fresh()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The counts are part of the check: the 20-character name is not cut, and 0x81 and 0xE1 find
  // their way back to code page 437 without a substitute.
  EXPECT_EQ(imported.out, "DIALER.DAT: added 4, cut 0, transliterated 0, skipped 0\n");
  EXPECT_EQ(ReadFile(fs::path(Fresh()) / "DIALER.DAT"), kDirectory);
  EXPECT_EQ(ReadFile(fs::path(Data()) / "DIALER.DAT"), kDirectory);  // export changes nothing
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolRoundTrip,
                         ::testing::Values(RoundTrip{"vcard40", {}, "book.vcf"},
                                           RoundTrip{
                                               "vcard30", {"--vcard-version", "3.0"}, "book.vcf"},
                                           RoundTrip{"csv", {"--format", "csv"}, "book.csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tool, AnAddressBookListsTheExportedNamesAndNumbers) {
  const fs::path book = dir.Path() / "khard" / "book";
  fs::create_directories(book);
  fs::create_directories(dir.Path() / "config" / "khard");
  WriteFile(dir.Path() / "config" / "khard" / "khard.conf",
            "[addressbooks]\n[[test]]\npath = " + book.string() +
                "\n[general]\ndefault_action = list\n[contact table]\ndisplay = formatted_name\n");
  ASSERT_EQ(Run({"phone", "export", "--data", Data(), "-o", "all.vcf"}).status, 0);
  // The address book keeps one card a file.
  const std::string all = ReadFile("all.vcf");
  int n = 0;
  // Cuts the export into card0.vcf, card1.vcf and so on. The 11 is the length of "END:VCARD" with
  // its CR and LF, so each piece keeps its last line end and the next search starts right behind
  // it.
  for (std::size_t at = 0; (at = all.find("BEGIN:VCARD", at)) != std::string::npos; ++n) {
    const std::size_t end = all.find("END:VCARD\r\n", at) + 11;
    WriteFile(book / ("card" + std::to_string(n) + ".vcf"), all.substr(at, end - at));
    at = end;
  }
  // XDG_CONFIG_HOME leads khard to the configuration written above instead of the user's own, and
  // the UTF-8 locale lets it print the u-umlaut. Four cards give three lines, since Solo has no
  // number to list.
  const CommandResult listed =
      RunCommand({"khard", "phone", "--parsable"},
                 {"XDG_CONFIG_HOME=" + (dir.Path() / "config").string(), "LC_ALL=C.UTF-8"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Sorted by name; the converted entry's phone keeps its leading blank.
  EXPECT_EQ(listed.out,
            "1(555)555-0199\tBack\\Slash Twenty Ch\thome, voice\n"
            " +49 30 123456\tJürgen Müller\thome, voice\n"
            "(555) 010-2000\tSmith, Ann\thome, voice\n");
}

TEST_F(Tool, PythonsCsvReaderReadsTheExportRowByRow) {
  ASSERT_EQ(Run({"phone", "export", "--data", Data(), "--format", "csv", "-o", "b.csv"}).status, 0);
  // newline='' hands the line ends to the csv module untouched, as it asks for. Row 0 is the
  // header, so four entries make 5 rows and rows[2] is the second entry, whose comma and double
  // quotes have to be escaped to come back whole.
  const CommandResult read =
      RunCommand({"python3", "-c",
                  "import csv,sys\n"
                  "rows=list(csv.reader(open('b.csv',newline='',encoding='utf-8')))\n"
                  "print('|'.join(rows[0]))\n"
                  "print(len(rows))\n"
                  "print('|'.join(rows[2]))\n"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "name|address|city|state|zip|phone\n5\n"
            "Smith, Ann|1 Oak; Apt \"2\"|Springfield|IL|62704|(555) 010-2000\n");
}

TEST_F(Tool, TheAddressBooksOwnExportImportsBack) {
  // The second entry has two numbers, phone and mobile, while a record of the phone book has one
  // phone field. That makes the import below report a loss.
  WriteFile("book",
            "[format]\nprogram=abook\nversion=0.6.1\n\n[0]\nname=Ann Smith\naddress=12 Oak St\n"
            "city=Springfield\nstate=IL\nzip=62704\nphone=(555) 010-2000\n\n[1]\n"
            "name=J\xC3\xBCrgen M\xC3\xBCller\nphone=030 1234\nmobile=0170 555\n");
  const CommandResult converted =
      RunCommand({"abook", "--convert", "--informat", "abook", "--infile", "book", "--outformat",
                  "vcard", "--outfile", "peer.vcf"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  const CommandResult imported = Run({"phone", "import", "peer.vcf", "--data", Fresh()});
  // The second number has no field: dropped, said so, and the status tells.
  ASSERT_EQ(imported.status, 3) << imported.err;
  // Compares from "; dropped" to the end of the output, so nothing may follow it. If the text is
  // missing, find gives npos and substr throws, which fails the test too.
  EXPECT_EQ(imported.out.substr(imported.out.find("; dropped")), "; dropped TEL 1\n");
  // The two UTF-8 bytes C3 BC of the u-umlaut arrive as the single byte 0x81, and the fields the
  // second entry lacks are blank.
  EXPECT_EQ(ReadFile(fs::path(Fresh()) / "DIALER.DAT"),
            Record("Ann Smith", "12 Oak St", "Springfield", "IL", "62704", "(555) 010-2000") +
                Record("J\x81rgen M\x81ller", "", "", "", "", "030 1234"));
}

TEST_F(Tool, APhonesVCardTwoOneIsDecodedAndWhatDoesNotFitIsMarked) {
  WriteFile("phone.vcf",
            "BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C5=81ukasz W=C3=B3jcik-Kowalczykowski\r\n"
            "TEL;CELL:+48 601 234 567\r\n"
            "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 1;K=F6ln;;50667;\r\n"
            "END:VCARD\r\n\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;;;;\r\nEND:VCARD\r\n");
  // The name is cut by characters, not by UTF-8 bytes: "Lukasz Wójcik-Kowalc" is 20 characters
  // long and "zykowski" is left over. The dry run already exits with 3, so a caller learns of the
  // losses before anything is written.
  const CommandResult dry = Run({"phone", "import", "phone.vcf", "--data", Fresh(), "--dry-run"});
  ASSERT_EQ(dry.status, 3) << dry.err;
  EXPECT_EQ(dry.out,
            "line 1: the number \"+48 601 234 567\" is stored as \"+48601234567\", without its "
            "blanks and punctuation\n"
            "line 1: add name \"Lukasz Wójcik-Kowalc\"[cut: \"zykowski\"][no code page 437 "
            "form: Ł>L] address \"Straße 1\" city \"Köln\" state \"\" zip \"50667\" phone "
            "\"+48601234567\"\n"
            "line 8: no name, address or number, skipped\n"
            "DIALER.DAT: would add 1, cut 1, transliterated 1, skipped 1 (line 8: no name, "
            "address or number); line 1: the number \"+48 601 234 567\" is stored as "
            "\"+48601234567\", without its blanks and punctuation\n");
  EXPECT_FALSE(fs::exists(fs::path(Fresh()) / "DIALER.DAT"));
}

TEST_F(Tool, ControlCharactersFromTheInputNeverReachTheTerminal) {
  // The name holds two terminal sequences, one that sets the window title and one that clears the
  // screen. Printed raw, they would act on the terminal instead of being shown.
  WriteFile("evil.csv",
            "name,address,city,state,zip,phone\r\n\"\x1B]0;owned\x07\x1B[2J\",,,,,\r\n");
  const CommandResult dry = Run({"phone", "import", "evil.csv", "--data", Fresh(), "--dry-run"});
  ASSERT_EQ(dry.status, 3) << dry.err;
  // Looks through the whole output, including the note on replaced characters, which has to spell
  // the escape as the four characters \x1B. In the name, ESC, BEL and ESC become one question mark
  // apiece.
  EXPECT_EQ(dry.out.find('\x1B'), std::string::npos);
  EXPECT_NE(dry.out.find("name \"?]0;owned??[2J\"[no code page 437 form: \\x1B>? \\x07>? \\x1B>?]"),
            std::string::npos)
      << dry.out;
}

// message leaves out the leading "tavotool: " and the line end, which the test adds.
struct BadInput {
  const char* name;
  const char* file;
  std::string text;
  std::string message;
};

class ToolBadInput : public Tool, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ToolBadInput, IsRefusedWithItsPlaceAndReasonAndNothingChanges) {
  WriteFile(GetParam().file, GetParam().text);
  const CommandResult r = Run({"phone", "import", GetParam().file, "--data", Data()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavotool: " + GetParam().message + "\n");
  EXPECT_EQ(ReadFile(fs::path(Data()) / "DIALER.DAT"), kDirectory);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToolBadInput,
    ::testing::Values(
        BadInput{"TruncatedVCard", "cut.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Bo",
                 "cut.vcf: line 5: the card begun here has no END:VCARD"},
        BadInput{"WrongColumnCount", "short.csv",
                 "name,address,city,state,zip,phone\r\nAnn,,,,,\r\nBob,1 Main St\r\n",
                 "short.csv: line 3: 2 fields where there are 6 columns"},
        BadInput{"UnclosedQuote", "open.csv", "name,address,city,state,zip,phone\r\n\"Ann,,,,,\r\n",
                 "open.csv: line 2: a quoted field that is never closed"},
        BadInput{"NotUtf8", "latin.csv", "name,address,city,state,zip,phone\r\nK\xF6ln,,,,,\r\n",
                 "latin.csv: line 2: text that is not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// An import or a sync refused by the lock says what it did: nothing.
TEST_F(Tool, AnImportOrASyncWaitsForNoOneWhileThePhoneBookRuns) {
  // The test process itself holds the lock and the tool runs as a child, so the pid expected in
  // the message is the test's own. running has to stay in scope for both runs.
  const kit::DataLock running = kit::DataLock::Take(fs::path(Data()) / "DIALER.DAT");
  WriteFile("one.csv", "name,address,city,state,zip,phone\r\nAnn,,,,,\r\n");
  fs::create_directory("vdir");
  const std::string refused = "tavotool: DIALER.DAT is in use by another program (pid " +
                              std::to_string(::getpid()) + "); nothing was changed\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"phone", "import", "one.csv", "--data", Data()},
        std::vector<std::string>{"phone", "sync", "vdir", "--data", Data()}}) {
    SCOPED_TRACE(args[1]);
    const CommandResult r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refused);
    EXPECT_EQ(ReadFile(fs::path(Data()) / "DIALER.DAT"), kDirectory);
  }
  // With four entries in the book and an empty vdir, a sync that went ahead would have left cards
  // here.
  EXPECT_TRUE(fs::is_empty("vdir"));
}

// A kill left the delete of the first entry moved but not cut, the last entry twice: an import,
// which takes the lock, finishes the move first; an export, which takes none, leaves it.
TEST_F(Tool, AnImportFinishesAMoveCutShortFirstAndAnExportLeavesIt) {
  // The move file is written while the book still has its four entries in order; the half-done
  // bytes follow. With the entries as 1 2 3 4, cut_short is 2 3 4 4, as long as the book was
  // before the delete.
  const fs::path book = fs::path(Data()) / "DIALER.DAT";
  const int fd = ::open(book.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  std::vector<char> block(1 << 10);
  const std::size_t size = phone::PhoneEntry::kSize;
  ASSERT_FALSE(kit::WriteMoveFile(book, fd, {0, 3 * size, {}, size, 4 * size}, block));
  ::close(fd);
  const std::string cut_short = kDirectory.substr(size) + kDirectory.substr(3 * size);
  WriteFile(book, cut_short);

  ASSERT_EQ(Run({"phone", "export", "--data", Data(), "-o", "book.vcf"}).status, 0);
  // The export must leave both the bytes and the move file alone, or the import below would have
  // nothing to finish.
  EXPECT_EQ(ReadFile(book), cut_short);
  EXPECT_TRUE(fs::exists(kit::MovePath(book)));

  WriteFile("one.csv", "name,address,city,state,zip,phone\r\nAnn,,,,,\r\n");
  const CommandResult r = Run({"phone", "import", "one.csv", "--data", Data()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order matters here: adding first would put Ann behind the doubled entry, as 2 3 4 4 Ann.
  // Finishing the move first gives 2 3 4 Ann, and the move file must go so that a later run does
  // not apply it again.
  EXPECT_EQ(ReadFile(book), kDirectory.substr(size) + Record("Ann"));
  EXPECT_FALSE(fs::exists(kit::MovePath(book)));
}

// Sets 2, for a command line that cannot be carried out, apart from the statuses seen above: 0 for
// input taken whole, 3 when something was cut, replaced, dropped or skipped, and 1 for a refusal.
TEST_F(Tool, UsageErrorsExitWithTwoAndHelpAndVersionWithZero) {
  const CommandResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 matches at the very start or not at all, so this checks the prefix and
  // leaves the version number open.
  EXPECT_EQ(version.out.rfind("tavotool ", 0), 0u) << version.out;
  EXPECT_EQ(Run({"phone", "export", "--format", "pdf"}).status, 2);
  EXPECT_EQ(Run({"phone"}).status, 2);
  const CommandResult help = Run({"phone", "import", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
}

}  // namespace
