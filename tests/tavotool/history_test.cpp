// SPDX-License-Identifier: MIT
// `tavotool history`: the journals' entries newest first across files, filtered by program,
// date and file, as text or JSON, a torn tail ignored.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/files/journal.h"
#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::CommandResult;
using tavo_test::RunCommand;

// Microseconds of a UTC time, which the listing shows in TZ=UTC.
std::int64_t At(int day, int hour) {
  // Zeroes the fields not set below. Years count from 1900 and months from 0, so At(2, 9) is 2
  // January 2027, 09:00.
  std::tm t{};
  t.tm_year = 2027 - 1900;
  t.tm_mon = 0;
  t.tm_mday = day;
  t.tm_hour = hour;
  // timegm reads the fields as UTC whatever TZ says, where mktime would use the local zone. The
  // cast comes before the multiplication so that it is done in 64 bits.
  return static_cast<std::int64_t>(::timegm(&t)) * 1'000'000;
}

// Each test starts with three entries a day apart in two journals. The middle one is in BANK.DAT,
// so a listing that went file by file would come out in the wrong order.
class History : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    fs::create_directory(data_);
    // The bytes 0x81 and 0x0D are text in CP437: the listing must show them as ü and ♪, not break
    // the line at the second.
    Append("DIALER.DAT", At(1, 9), "phone", "insert", 0, "", "Ann\x81\r");
    Append("BANK.DAT", At(2, 9), "check", "delete", 52, "Rent", "");
    Append("DIALER.DAT", At(3, 9), "phone", "change", 73, "Bob", "Rob");
  }
  void Append(const std::string& file, std::int64_t time, const char* program,
              const char* operation, std::uint64_t place, std::string before, std::string after) {
    kit::JournalEntry e{time,  kit::JournalKind::kChange, program,         operation,
                        place, std::move(before),         std::move(after)};
    ASSERT_FALSE(
        kit::AppendJournal(data_ / file, e, {.keep_days = 36500}));  // kept whatever the date
  }
  // Puts the program and its subcommand before the test's arguments and the data directory after
  // them.
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {TAVOTOOL_PATH, "history"});
    args.insert(args.end(), {"--data", data_.string()});
    return RunCommand(args);
  }
  // Must stay declared before data_, whose initializer uses it.
  tavo_test::TempDir dir_;
  fs::path data_ = dir_.Path() / "data";
};

TEST_F(History, ListsNewestFirstAcrossFilesAndFilters) {
  // An id is the file's name and a position in its journal, 0 for the first entry of each. An
  // insert has nothing before it, so the line has no "was"; a delete has no "now".
  const std::string ann =
      "DIALER.DAT:0  2027-01-01 09:00:00  phone  insert  DIALER.DAT at 0"
      "  now \"Ann\xC3\xBC\xE2\x99\xAA\"\n";
  const std::string rent =
      "BANK.DAT:0  2027-01-02 09:00:00  check  delete  BANK.DAT at 52  was \"Rent\"\n";
  const std::string bob = "DIALER.DAT:";
  const CommandResult all = Run({});
  ASSERT_EQ(all.status, 0) << all.err;
  // The newest entry is the second in its journal and its position depends on the length of the
  // first, so its line is cut off here and checked in pieces below.
  EXPECT_EQ(all.out.substr(all.out.find('\n') + 1), rent + ann);
  EXPECT_TRUE(all.out.starts_with(bob)) << all.out;
  EXPECT_NE(all.out.find("change  DIALER.DAT at 73  was \"Bob\"  now \"Rob\"\n"),
            std::string::npos);
  // --since includes the day itself, so 2 January finds two entries. The file name matches in
  // either case, filters given together must all hold, and a program without entries gives an
  // empty list with status 0.
  const struct {
    std::vector<std::string> args;
    std::size_t lines;
  } filters[] = {
      {{"phone"}, 2},
      {{"check"}, 1},
      {{"--since", "2027-01-02"}, 2},
      {{"--file", "bank.dat"}, 1},
      {{"-n", "1"}, 1},
      {{"phone", "--since", "2027-01-03", "--file", "DIALER.DAT"}, 1},
      {{"edit"}, 0},
  };
  for (const auto& f : filters) {
    const CommandResult r = Run(f.args);
    EXPECT_EQ(r.status, 0) << r.err;
    // An entry takes exactly one line, so line breaks count entries.
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), f.lines)
        << f.args.front() << "\n"
        << r.out;
  }
  // A date that cannot be read is an error, not an empty result.
  EXPECT_EQ(Run({"--since", "January"}).status, 1);
}

TEST_F(History, JsonGivesOneObjectALineWithEveryByte) {
  const CommandResult r = Run({"check", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Unlike the text form, JSON keeps an empty "after" as an empty string, and gives the time both
  // readable and in microseconds.
  EXPECT_EQ(r.out, "{\"id\":\"BANK.DAT:0\",\"time\":\"2027-01-02 09:00:00\",\"time_us\":" +
                       std::to_string(At(2, 9)) +
                       ",\"program\":\"check\",\"operation\":\"delete\",\"file\":\"BANK.DAT\","
                       "\"place\":52,\"before\":\"Rent\",\"after\":\"\"}\n");
}

TEST_F(History, ATornTailIsNotListed) {
  const fs::path journal = data_ / ".history" / "BANK.DAT.journal";
  // Three bytes off the end damage the only entry in this journal, so nothing is left to list, and
  // that is no error.
  fs::resize_file(journal, fs::file_size(journal) - 3);
  const CommandResult r = Run({"check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // No store, no entries.
  const CommandResult none =
      RunCommand({TAVOTOOL_PATH, "history", "--data", (dir_.Path() / "none").string()});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

// An import is one entry, with the file as it was.
TEST(HistoryOfAnImport, IsOneEntryWithTheOldFile) {
  ::setenv("TZ", "UTC", 1);
  tavo_test::TempDir dir;
  const fs::path data = dir.Path() / "data";
  fs::create_directory(data);
  tavo_test::WriteFile(data / "book.csv",
                       "name,address,city,state,zip,phone\nAnn,,,,,555\nBob,,,,,556\n");
  const CommandResult imported = RunCommand(
      {TAVOTOOL_PATH, "phone", "import", (data / "book.csv").string(), "--data", data.string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  const CommandResult listed =
      RunCommand({TAVOTOOL_PATH, "history", "tavotool", "--data", data.string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Two rows were added, yet there is one line. It carries the program name tavotool, not phone,
  // and ends right after the place, with no text before or after.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
  EXPECT_NE(listed.out.find("  tavotool  import  DIALER.DAT at 0\n"), std::string::npos)
      << listed.out;
}

}  // namespace
