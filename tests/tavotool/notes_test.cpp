// SPDX-License-Identifier: MIT
// tavotool on the notes: calendars as services and desktop programs write them come in with
// what a note can keep, the export comes back byte for byte, and bad calendars are refused at
// their first fault, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::WriteFile;

std::string Note(const std::string& date, const std::vector<std::string>& lines) {
  std::string count = std::to_string(lines.size());
  std::string note = "\xFE" + date + "    " + count + " \r\n";
  for (const std::string& l : lines) note += l + "\r\n";
  return note;
}

class Notes : public ::testing::Test {
 protected:
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), TAVOTOOL_PATH);
    args.insert(args.end(), {"--data", Data().string()});
    return RunCommand(args, {"TZ=Europe/Berlin", "XDG_CONFIG_HOME=" + dir.Path().string()});
  }
  fs::path Data() const { return dir.Path() / "data"; }
  std::string Stored() const { return ReadFile(Data() / "TAVOCALE.DAT"); }
  void SetUp() override { fs::create_directory(Data()); }
  tavo_test::TempDir dir;
};

struct Sample {
  const char* file;
  std::string notes;
  std::string summary;
};

class NotesSample : public Notes, public ::testing::WithParamInterface<Sample> {};

TEST_P(NotesSample, KeepsWhatANoteCanHoldAndCountsTheRest) {
  const CommandResult r =
      Run({"calendar", "import", std::string(TAVOTOOL_SAMPLES "/") + GetParam().file});
  // Both samples hold what a note cannot keep, which the status says as well as the summary.
  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "TAVOCALE.DAT: " + GetParam().summary + "\n");
  EXPECT_EQ(Stored(), GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Calendars, NotesSample,
    ::testing::Values(
        // Times in the calendar's own zone and in UTC, a location, attendees and alarms, three
        // days of a fair (DTEND is the day after), a weekly stand-up, a call past midnight.
        Sample{"web-service.ics",
               Note("03-12-2024", {"10:00-11:00 Budget review", "Room 4, Main St. 1, Springfield",
                                   "Quarterly figures", "Bring the printouts"}) +
                   Note("05-20-2024", {"Trade fair"}) + Note("05-21-2024", {"Trade fair"}) +
                   Note("05-22-2024", {"Trade fair"}) +
                   Note("01-08-2024", {"09:00-09:15 Stand-up"}) +
                   Note("06-30-2024", {"23:30-00:30 Night call with Tokyo"}) +
                   Note("07-01-2024", {"23:30-00:30 Night call with Tokyo"}),
               "added 7, cut 0, transliterated 0, skipped 0; dropped VALARM 2, ATTENDEE 2; line "
               "64: kept the first day of a repeating event"},
        // Two calendars one after another, each defining "Office" its own way (+09:00, then
        // -05:00); a DURATION instead of DTEND; a journal entry; a to-do.
        Sample{"desktop-two-calendars.ics",
               Note("12-20-2024", {"10:00-13:00 Office party"}) +
                   Note("12-26-2024", {"Holiday notes", "Snow all day", "Fed the birds"}) +
                   Note("12-25-2024", {"02:00-02:30 Call home"}),
               "added 3, cut 0, transliterated 0, skipped 1 (line 22: a to-do, not a note)"}),
    [](const auto& info) {
      std::string name = info.param.file;
      name.resize(name.find('.'));
      std::erase(name, '-');
      return name;
    });

// Notes whose lines a reader could lose or take for one another: trailing blanks on the first
// and the last line, a second line equal to the first, a line of blanks, no lines at all, and
// a full line that must be folded between its characters.
TEST_F(Notes, TrickyNotesComeBackByteForByteInBothForms) {
  const std::string wide(38, '\x82');  // é, two bytes each outside
  const std::string notes =
      Note("02-29-2024", {"Ends in blanks  ", "last too "}) + Note("03-01-2024", {"Same", "Same"}) +
      Note("03-02-2024", {"   ", "after blanks"}) + Note("03-05-2024", {"  Indented", "next"}) +
      Note("03-03-2024", {}) + Note("03-04-2024", {wide + wide, "plain"});
  for (const char* form : {"event", "journal"}) {
    WriteFile(Data() / "TAVOCALE.DAT", notes);
    ASSERT_EQ(Run({"calendar", "export", "--as", form, "-o", "n.ics"}).status, 0);
    const std::string ics = ReadFile("n.ics");
    for (std::size_t at = 0, end; (end = ics.find("\r\n", at)) != std::string::npos; at = end + 2)
      EXPECT_LE(end - at, 75u) << ics.substr(at, end - at);
    EXPECT_NE(ics.find("SUMMARY:Same\r\nDESCRIPTION:Same\\nSame\r\n"), std::string::npos);
    fs::remove(Data() / "TAVOCALE.DAT");
    const CommandResult r = Run({"calendar", "import", "n.ics"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Stored(), notes) << form;
  }
}

// A plain note's first line is the summary only, so a calendar does not show it twice.
TEST_F(Notes, TheSummaryIsTheFirstLineAndTheDescriptionTheRest) {
  WriteFile(Data() / "TAVOCALE.DAT", Note("12-25-2024", {"Buy gifts", "Call uncle", "Bake"}));
  const CommandResult r = Run({"calendar", "export"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("BEGIN:VEVENT\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("DTSTART;VALUE=DATE:20241225\r\nDTEND;VALUE=DATE:20241226\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("SUMMARY:Buy gifts\r\nDESCRIPTION:Call uncle\\nBake\r\n"), std::string::npos)
      << r.out;
}

// One DESCRIPTION of 8 MiB on one line: read in one pass, cut at the bound and said so; the
// note keeps what fits.
TEST_F(Notes, AVeryLongContentLineIsCutAndReported) {
  const std::string text(8 << 20, 'x');
  WriteFile("long.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\n"
            "DTSTART;VALUE=DATE:20240101\r\nDESCRIPTION:" +
                text + "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
  const CommandResult r = Run({"calendar", "import", "long.ics"});
  ASSERT_EQ(r.status, 3) << r.err;  // the cut line
  EXPECT_EQ(r.out,
            "TAVOCALE.DAT: added 1, cut 1, transliterated 0, skipped 0; line 5: a content "
            "line of " +
                std::to_string(text.size() + 12) + " bytes, cut to 65536 bytes\n");
  EXPECT_EQ(Stored(), Note("01-01-2024", {std::string(76, 'x')}));
}

struct BadCalendar {
  const char* name;
  std::string text;
  std::string message;  // after "tavotool: bad.ics: "
};

class NotesBadCalendar : public Notes, public ::testing::WithParamInterface<BadCalendar> {};

// The first fault, once, with its line; nothing from the parser itself; no file changed.
TEST_P(NotesBadCalendar, IsRefusedOnceAtItsFirstFault) {
  WriteFile("bad.ics", GetParam().text);
  const CommandResult r = Run({"calendar", "import", "bad.ics"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tavotool: bad.ics: " + GetParam().message + "\n");
  EXPECT_FALSE(fs::exists(Data() / "TAVOCALE.DAT"));
}

std::string Nested(int depth) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  for (int i = 0; i < depth; ++i) text += "BEGIN:VJOURNAL\r\n";
  for (int i = 0; i < depth; ++i) text += "END:VJOURNAL\r\n";
  return text + "END:VCALENDAR\r\n";
}

const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, NotesBadCalendar,
    ::testing::Values(
        BadCalendar{"NotUtf8",
                    kHead + "DTSTART;VALUE=DATE:20240101\r\nSUMMARY:Caf\xE9\r\nEND:VEVENT\r\n"
                            "END:VCALENDAR\r\n",
                    "line 5: text that is not UTF-8"},
        BadCalendar{"NotUtf8InAFoldedLine",
                    kHead + "SUMMARY:fine\r\n  and then \xFF\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                    "line 4: text that is not UTF-8"},
        BadCalendar{"FiftyThousandNestedJournals", Nested(50'000),
                    "line 4: a VJOURNAL inside the VJOURNAL begun at line 3"},
        BadCalendar{"EndWithoutBegin", kHead + "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                    "line 4: END:VALARM where the VEVENT begun at line 3 is open"},
        BadCalendar{"NoEnd", kHead + "SUMMARY:x\r\n",
                    "line 3: the VEVENT begun here has no END:VEVENT"},
        BadCalendar{"PropertyOutside", "SUMMARY:x\r\n", "line 1: a property outside a VCALENDAR"},
        BadCalendar{"TooDeep",
                    "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + std::string("BEGIN:VALARM\r\n") +
                        "BEGIN:X\r\nBEGIN:X\r\nBEGIN:X\r\nBEGIN:X\r\nBEGIN:X\r\nBEGIN:X\r\n",
                    "line 9: components nested deeper than 8"},
        BadCalendar{"Empty", "", "no VCALENDAR: not an iCalendar file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
