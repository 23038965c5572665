// SPDX-License-Identifier: MIT
// tavotool keeps to the settings file's [history] limits when it records imports and syncs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/files/journal.h"
#include "tests/tavotool/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::ReadFile;
using tavo_test::WriteFile;

// Runs imports and a sync under a settings file with a [history] section and looks at the journals
// they leave beside the data files. Each test writes the settings before the run that they should
// govern, then checks the journal, or that there is none.
class HistoryLimits : public tavo_test::ToolFixture {
 protected:
  void Settings(const std::string& text) {
    fs::create_directories(dir.Path() / "tavorilo");
    WriteFile(dir.Path() / "tavorilo" / "tavo.ini", text);
  }
  std::vector<std::string> Operations(const std::string& file) {
    std::vector<std::string> operations;
    // Entries arrive newest first, and inserting each at the front turns them into oldest first.
    // The reader returns an error, so false means that it went well.
    EXPECT_FALSE(kit::ReadJournalNewestFirst(kit::JournalPath(Data() / file),
                                             [&](const kit::JournalEntry& e, std::uint64_t) {
                                               operations.insert(operations.begin(), e.operation);
                                               return true;
                                             }));
    return operations;
  }
};

// Covers a contact import, a calendar import and a sync. Each must also have stored its data, or a
// run that did nothing would pass for one that kept no history.
TEST_F(HistoryLimits, WithKeepZeroImportsAndSyncsRecordNothing) {
  Settings("[history]\nkeep = 0\n");
  ASSERT_EQ(ImportSample("phone", "phone-no-charset.vcf", {}).status, 0);
  WriteFile(dir.Path() / "n.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:t\r\nBEGIN:VEVENT\r\nUID:1\r\n"
            "DTSTART;VALUE=DATE:20270105\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  const tavo_test::CommandResult notes =
      Run({"calendar", "import", dir.Path() / "n.ics", "--data", Data()});
  ASSERT_EQ(notes.status, 0) << notes.err;
  EXPECT_NE(ReadFile(Data() / "TAVOCALE.DAT").find("Dentist"), std::string::npos);
  const fs::path vdir = dir.Path() / "vdir";
  fs::create_directory(vdir);
  WriteFile(vdir / "zed.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed\r\nTEL:9\r\nEND:VCARD\r\n");
  const tavo_test::CommandResult sync = Run({"phone", "sync", vdir, "--data", Data()});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(ReadFile(Data() / "DIALER.DAT").find("Zed"), std::string::npos);
  // The sync keeps its state; no journal is made.
  for (const auto& e : fs::recursive_directory_iterator(Data()))
    EXPECT_FALSE(e.path().string().ends_with(".journal")) << e.path();
}

TEST_F(HistoryLimits, AnImportPrunesWhatIsPastKeep) {
  // An entry 40 days old lies past the 30 days set below, so the import that adds its own entry
  // must drop this one.
  kit::JournalEntry old;
  old.time_us = std::chrono::duration_cast<std::chrono::microseconds>(
                    (std::chrono::system_clock::now() - std::chrono::days(40)).time_since_epoch())
                    .count();
  old.program = "phone";
  old.operation = "delete";
  // Takes the path of the data file, not of the journal.
  ASSERT_FALSE(kit::AppendJournal(Data() / "DIALER.DAT", old, {}));
  Settings("[history]\nkeep = 30\n");
  ASSERT_EQ(ImportSample("phone", "phone-no-charset.vcf", {}).status, 0);
  // Only the new entry is left; without pruning the list would be "delete", "import".
  EXPECT_EQ(Operations("DIALER.DAT"), std::vector<std::string>{"import"});
}

TEST_F(HistoryLimits, ABadValueStopsTheImportBeforeItWritesAnything) {
  Settings("[history]\nsize = lots\n");
  // A value that is no number must stop the run, not fall back to a default, and must do so before
  // DIALER.DAT is created.
  const tavo_test::CommandResult r = ImportSample("phone", "phone-no-charset.vcf", {});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("[history] size = lots: takes a whole number of MB"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(Data() / "DIALER.DAT"));
}

}  // namespace
