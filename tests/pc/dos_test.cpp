// SPDX-License-Identifier: MIT
#include "pc/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::TempDir;
using tavo_test::WriteFile;

// The transfer area, where a search leaves its record: attribute at 0x15, time at 0x16, date at
// 0x18, size at 0x1A and the name from 0x1E.
constexpr pc::Address kArea = pc::Linear(0x2000, 0x0000);

// C: and D: on a temporary tree; the data directory C:\DATA is the working directory.
struct DosTree : ::testing::Test {
  // README.TXT, ALPHA.DAT and NOEXT are the only files in Data whose names fit the 8.3 form; the
  // others each break it in one way. Drives are numbered from 0 for A:, so the map holds C:, D:
  // and G:, and G: points to a directory that does not exist.
  DosTree() {
    fs::create_directories(c / "Data" / "Sub");
    fs::create_directories(d / "Tools");
    WriteFile(c / "Data" / "readme.txt", "12345");
    WriteFile(c / "Data" / "Alpha.DAT", "a");
    WriteFile(c / "Data" / "NOEXT", "");
    WriteFile(c / "Data" / "longfilename.txt", "long");
    WriteFile(c / "Data" / "two.dots.txt", "");
    WriteFile(c / "Data" / ".profile", "");
    WriteFile(c / "Data" / "café.txt", "");
    WriteFile(c / "Data" / "has space.txt", "");
    WriteFile(d / "Tools" / "Edit.Com", "");
    fs::current_path(c / "Data");
    dos.SetDriveMap(std::make_unique<pc::DriveTable>(
        std::map<int, fs::path>{{2, c}, {3, d}, {6, dir.Path() / "nowhere"}}));
    dos.SetTransferArea(kArea);
  }

  // Reads the name up to its closing NUL, so it is valid only after a search call that returned 0.
  std::string FoundName() {
    std::string name;
    for (pc::Address a = kArea + 0x1E; machine.Peek(a) != 0; ++a) name += char(machine.Peek(a));
    return name;
  }
  // The default mask 0x27 admits read-only, hidden, system and archive files; 0x37 adds
  // directories with bit 0x10. FindNext takes no pattern, as it continues the search that
  // FindFirst began.
  std::vector<std::string> List(const std::string& pattern, std::uint8_t attributes = 0x27) {
    std::vector<std::string> names;
    for (auto e = dos.FindFirst(pattern, attributes); e == 0; e = dos.FindNext())
      names.push_back(FoundName());
    return names;
  }

  // The order of these members matters: the paths are built from dir, the machine from frontend,
  // and dos refers into machine.
  TempDir dir;
  fs::path c = dir.Path() / "c", d = dir.Path() / "d";
  host::Headless frontend;
  pc::Machine machine{frontend};
  pc::Dos& dos = machine.Dos();
};

TEST_F(DosTree, ListingsShowOnlyNamesThatFit83InCapitalsAndNameOrder) {
  EXPECT_EQ(List("*.*"), (std::vector<std::string>{"ALPHA.DAT", "NOEXT", "README.TXT"}));
  EXPECT_EQ(List("*.*", 0x37),
            (std::vector<std::string>{"ALPHA.DAT", "NOEXT", "README.TXT", "SUB"}));
  // List has run the search to its end, and asking once more must give the same error again.
  EXPECT_EQ(dos.FindNext(), pc::dos_error::kNoMoreFiles);
}

TEST_F(DosTree, PatternsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.TXT", {"README.TXT"}},
      {"r*.t?t", {"README.TXT"}},
      {"*", {"NOEXT"}},  // no extension in the pattern: only names without one
      {"A?PHA.*", {"ALPHA.DAT"}},
      {"ALPHA?.DAT", {"ALPHA.DAT"}},  // "?" also matches the blank padding
      {"LONGFILE.TXT", {}},           // the long name never shows under a short one
      {"TWO.DOT", {}},
      {"SUB", {}},  // directories need their attribute bit
      {"..\\DATA\\readme.TXT", {"README.TXT"}},
      {"C:\\DATA\\*.DAT", {"ALPHA.DAT"}},
      {"d:\\tools\\*.*", {"EDIT.COM"}},
      {"D:*.*", {}},  // D:'s current directory is its root, which holds only a directory
  };
  // Inside this loop c is the case and hides the fixture's path of the same name.
  for (const Case& c : cases) EXPECT_EQ(List(c.pattern), c.names) << c.pattern;
  // Three failures with two codes: a missing directory and an unmapped drive are both a path not
  // found, while a valid directory without a match is a file not found.
  EXPECT_EQ(dos.FindFirst("NOSUCH\\*.*", 0x27), pc::dos_error::kPathNotFound);
  EXPECT_EQ(dos.FindFirst("*.XYZ", 0x27), pc::dos_error::kFileNotFound);
  EXPECT_EQ(dos.FindFirst("E:\\*.*", 0x27), pc::dos_error::kPathNotFound);
}

TEST_F(DosTree, FindRecordHoldsAttributeStampSizeAndName) {
  struct tm when {};
  when.tm_year = 1994 - 1900;
  when.tm_mon = 6 - 1;
  when.tm_mday = 15;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 30;
  const std::time_t t = std::mktime(&when);
  const utimbuf times{t, t};
  ASSERT_EQ(::utime((c / "Data" / "readme.txt").c_str(), &times), 0);
  ::chmod((c / "Data" / "readme.txt").c_str(), 0444);

  ASSERT_EQ(dos.FindFirst("README.TXT", 0x27), 0);
  EXPECT_EQ(machine.Peek(kArea + 0x15), geteuid() == 0 ? 0x20 : 0x21);  // root may write anyway
  // DOS packs the time as hours, minutes and two-second units, so 30 seconds are stored as 15 and
  // 13:45:30 gives 28079.
  EXPECT_EQ(machine.PeekWord(kArea + 0x16), 13 << 11 | 45 << 5 | 15);
  // Years count from 1980: 14 shifted by 9, month 6 shifted by 5 and day 15 give 7375.
  EXPECT_EQ(machine.PeekWord(kArea + 0x18), (1994 - 1980) << 9 | 6 << 5 | 15);
  EXPECT_EQ(machine.PeekDword(kArea + 0x1A), 5u);
  const std::string name = "README.TXT";
  for (std::size_t i = 0; i < name.size(); ++i) EXPECT_EQ(machine.Peek(kArea + 0x1E + i), name[i]);
  EXPECT_EQ(machine.Peek(kArea + 0x1E + name.size()), 0);
}

TEST_F(DosTree, DrivesSelectAndReportTheirDirectories) {
  EXPECT_EQ(dos.CurrentDrive(), 2);
  // CurrentDirectory numbers drives from 1, with 0 for the current one, whereas CurrentDrive and
  // SelectDrive count from 0. So D: is 4 here but 3 below.
  EXPECT_EQ(dos.CurrentDirectory(0).text, "DATA");
  EXPECT_EQ(dos.CurrentDirectory(4).text, "");  // D: stands at its root
  EXPECT_EQ(dos.CurrentDirectory(5).error, pc::dos_error::kInvalidDrive);
  EXPECT_EQ(dos.SelectDrive(3), 7);  // G: is the last letter mapped
  EXPECT_EQ(dos.CurrentDrive(), 3);
  dos.SelectDrive(4);  // E: is not there: D: stays current
  EXPECT_EQ(dos.CurrentDrive(), 3);
  dos.SelectDrive(6);  // G:'s directory is missing, but selecting touches no disk
  EXPECT_EQ(dos.CurrentDrive(), 6);
  EXPECT_EQ(dos.Version().major, machine.GetProfile().dos_major);
}

TEST_F(DosTree, NamesResolveWithoutRegardToCaseAndNeverLeaveTheirDrive) {
  EXPECT_EQ(dos.HostPath("README.txt"), c / "Data" / "readme.txt");
  // NEW.DAT does not exist, so its name is kept as given, while the directories before it take the
  // spelling they have on the host.
  EXPECT_EQ(dos.HostPath("C:\\DATA\\SUB\\NEW.DAT"), c / "Data" / "Sub" / "NEW.DAT");
  EXPECT_EQ(dos.HostPath("d:/TOOLS/edit.com"), d / "Tools" / "Edit.Com");
  EXPECT_EQ(dos.HostPath("..\\DATA\\.\\alpha.dat"), c / "Data" / "Alpha.DAT");
  // The current directory is one level below the root of C:, so the second step up would leave the
  // drive.
  EXPECT_EQ(dos.HostPath("..\\..\\etc\\passwd"), std::nullopt);
  // On the host, the parent of D:'s root does hold c, so following the dots would reach a real
  // file on another drive.
  EXPECT_EQ(dos.HostPath("D:\\..\\c\\Data\\readme.txt"), std::nullopt);
  EXPECT_EQ(dos.HostPath("Q:\\X.DAT"), std::nullopt);
}

TEST_F(DosTree, CriticalErrorsReachTheHandlerAtVector24) {
  int calls = 0;
  pc::CriticalError seen;
  // The handler answers retry on the first call and ignore on later ones. It holds calls and seen
  // by reference, so it must not be called after this test body ends.
  machine.SetVector(pc::vec::kCriticalError,
                    {0x1234, 0x0010, [&] {
                       seen = dos.PendingCriticalError();
                       dos.AnswerCriticalError(++calls == 1 ? pc::CriticalAnswer::kRetry
                                                            : pc::CriticalAnswer::kIgnore);
                     }});
  EXPECT_EQ(dos.CurrentDirectory(7).error, pc::dos_error::kFailOnCriticalError);
  EXPECT_EQ(calls, 2);  // once more after the retry; ignore then fails the call
  EXPECT_EQ(seen.drive, 6);
  EXPECT_EQ(seen.code, pc::critical_code::kDriveNotReady);

  // A read that fails in the device: /proc/self/mem has nothing at address 0.
  dos.SetDriveMap(
      std::make_unique<pc::DriveTable>(std::map<int, fs::path>{{2, c}, {3, "/proc/self"}}));
  const pc::DosResult handle = dos.Open("D:\\MEM");
  ASSERT_TRUE(handle);
  char buffer[16];
  // Starting from 1 makes the next call the second, so the handler answers ignore at once and the
  // read is not retried.
  calls = 1;
  EXPECT_EQ(dos.Read(static_cast<int>(handle.value), buffer).error,
            pc::dos_error::kFailOnCriticalError);
  EXPECT_EQ(seen.code, pc::critical_code::kGeneralFailure);
  EXPECT_EQ(seen.drive, 3);
  EXPECT_EQ(dos.Close(static_cast<int>(handle.value)), 0);
  // The first close gave up the handle, so the same number is now invalid.
  EXPECT_EQ(dos.Close(static_cast<int>(handle.value)), pc::dos_error::kInvalidHandle);
}

TEST_F(DosTree, OpenRefusesDirectoriesAndMissingFiles) {
  // SUB exists, so the error must differ from the one for a missing name.
  EXPECT_EQ(dos.Open("SUB").error, pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.Open("MISSING.DAT").error, pc::dos_error::kFileNotFound);
}

}  // namespace
