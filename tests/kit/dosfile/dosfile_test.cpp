// SPDX-License-Identifier: MIT
#include "kit/dosfile/dosfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::TempDir;
using tavo_test::TestMachine;
using tavo_test::WriteFile;

// The data directory is C:\DATA; D: holds a directory; G: stands for a directory that is not
// there (a drive without its disk); A: exists, B: and E:, F: do not.
struct DosFile : ::testing::Test {
  // The members are ready before this body runs, so `c` and the machine can be used here. Creating
  // C:\DATA\SUB also makes its missing parents. The names mix cases on purpose, and pagelong.pagx
  // is there to show that *.PAG does not take a longer extension.
  DosFile() {
    fs::create_directories(c / "DATA" / "SUB");
    fs::create_directories(dir.Path() / "d");
    fs::create_directories(dir.Path() / "a");
    WriteFile(c / "DATA" / "CONFIG.IFO", "x");
    WriteFile(c / "DATA" / "page1.pag", "x");
    WriteFile(c / "DATA" / "PAGE2.PAG", "x");
    WriteFile(c / "DATA" / "PAGE3.PAG", "x");
    WriteFile(c / "DATA" / "pagelong.pagx", "x");
    // Changes the working directory of the whole process, so plain names in the tests, such as
    // TEXT.TXT, land in the data directory.
    fs::current_path(c / "DATA");
    // Keys count drives from 0 for A:, so 2 is C:, 3 is D: and 6 is G:. G: has an entry whose
    // directory is never created, while B:, E: and F: have no entry at all; the drive tests rely
    // on that difference.
    t.machine.Dos().SetDriveMap(std::make_unique<pc::DriveTable>(std::map<int, fs::path>{
        {0, dir.Path() / "a"}, {2, c}, {3, dir.Path() / "d"}, {6, dir.Path() / "nowhere"}}));
  }
  kit::Context& k() { return t.k; }

  TempDir dir;
  // Built from `dir`, so it must stay declared after it.
  fs::path c = dir.Path() / "c";
  TestMachine t;
};

// A name may be plain, a full path or a pattern, in either case, but a directory does not count as
// a file. The name with a NUL inside is given its length, 15, because a plain literal would stop
// at the NUL; the lookup is still expected to end there and find CONFIG.IFO.
TEST_F(DosFile, FileExistsMatchesFilesOnly) {
  const struct {
    std::string name;
    bool result;
  } cases[] = {
      {"CONFIG.IFO", true},
      {"config.ifo", true},
      {"C:\\DATA\\CONFIG.IFO", true},
      {"*.PAG", true},
      {"SUB", false},
      {"MISSING.DAT", false},
      {"", false},
      {std::string(65, 'A'), false},
      {std::string("CONFIG.IFO\0junk", 15), true},
      {"E:\\CONFIG.IFO", false},
      {"G:\\CONFIG.IFO", false},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::FileExists(k(), c.name), c.result) << c.name;
  // 64 characters is still a name; one more is not, though it names the same file.
  std::string name64;
  for (int i = 0; i < 6; ++i) name64 += "SUB\\..\\";
  for (int i = 0; i < 6; ++i) name64 += ".\\";
  name64 += "CONFIG.IFO";
  ASSERT_EQ(name64.size(), 64u);
  EXPECT_TRUE(kit::FileExists(k(), name64));
  std::string name65 = name64;
  // Doubles the backslash just before CONFIG.IFO, which adds a character without changing the file
  // meant.
  name65.insert(name65.size() - 10, "\\");
  EXPECT_FALSE(kit::FileExists(k(), name65));
}

TEST_F(DosFile, CountAndListTheMatchingFiles) {
  EXPECT_EQ(kit::CountMatchingFiles(k(), "*.PAG"), 3);
  EXPECT_EQ(kit::CountMatchingFiles(k(), "*.NONE"), 0);
  EXPECT_EQ(kit::CountMatchingFiles(k(), std::string(65, '*')), 0);

  // Element 0 is the pattern and the rest are slots to fill. A slot takes 12 characters, the
  // longest 8.3 name, so PAGE1.PAG with its 9 characters gets three blanks behind it. The file
  // made as page1.pag comes back in capitals.
  std::vector<std::string> names{"C:\\DATA\\*.PAG", std::string(12, ' '), std::string(14, '-'),
                                 std::string(12, ' ')};
  kit::ListMatchingFiles(k(), names);
  EXPECT_EQ(names[1], "PAGE1.PAG   ");
  EXPECT_EQ(names[2], "PAGE2.PAG   --");  // only the first 12 characters are written
  EXPECT_EQ(names[3], "PAGE3.PAG   ");

  // An element shorter than 12 characters ends the list there.
  std::vector<std::string> short_one{"*.PAG", std::string(12, ' '), "short", std::string(12, ' ')};
  // Three files match, but the five-character slot stops the listing after the first, so the
  // usable slot behind it stays blank.
  kit::ListMatchingFiles(k(), short_one);
  EXPECT_EQ(short_one[1], "PAGE1.PAG   ");
  EXPECT_EQ(short_one[2], "short");
  EXPECT_EQ(short_one[3], std::string(12, ' '));
}

// The count is the number of carriage returns, plus one when text other than line feeds follows
// the last of them. For "a\r\nb" that is 1 + 1 = 2.
TEST_F(DosFile, CountTextLinesCountsCarriageReturnsAndALastOpenLine) {
  const struct {
    std::string bytes;
    int lines;
  } cases[] = {
      {"a\r\nb", 2},
      {"a\r\n", 1},
      {"", 0},
      {"a\r\n\n\n", 1},  // line feeds after the last carriage return add nothing
      {"one line", 1},
      {std::string(255, 'x') + "\r\n", 1},  // the line end straddles two chunks
      {std::string(256, 'x') + "\n", 1},
      {"\r\r\r", 3},
  };
  // Also the size of a chunk: with 255 characters before it, the carriage return is byte 256 and
  // its line feed arrives alone in the next chunk, where it must not count as an open line.
  std::string buffer(256, ' ');
  for (const auto& c : cases) {
    WriteFile("TEXT.TXT", c.bytes);
    EXPECT_EQ(kit::CountTextLines(k(), "TEXT.TXT", buffer), c.lines) << c.bytes.size();
  }
  std::string small(100, ' ');
  // TEXT.TXT still exists from the last case, so the -1 can only come from the buffer being too
  // small.
  EXPECT_EQ(kit::CountTextLines(k(), "TEXT.TXT", small), -1);
  EXPECT_EQ(kit::CountTextLines(k(), "MISSING.TXT", buffer), -1);
  EXPECT_EQ(kit::CountTextLines(k(), "", buffer), -1);
  EXPECT_EQ(kit::CountTextLines(k(), "SUB", buffer), -1);
}

TEST_F(DosFile, ACriticalErrorEndsAGuardedRoutineWithoutAPromptAndRestoresTheHandler) {
  int system_handler_calls = 0;
  // A handler with a recognisable address and a counter: the counter shows whether a guarded
  // routine let an error through, the address whether the vector was put back.
  t.machine.SetVector(pc::vec::kCriticalError, {0xF000, 0x1234, [&] { ++system_handler_calls; }});
  // Reading /proc/self/mem at address 0 fails in the device.
  t.machine.Dos().SetDriveMap(std::make_unique<pc::DriveTable>(
      std::map<int, fs::path>{{2, c}, {3, "/proc/self"}, {6, dir.Path() / "nowhere"}}));
  std::string buffer(256, ' ');
  EXPECT_EQ(kit::CountTextLines(k(), "D:\\MEM", buffer), -1);
  EXPECT_FALSE(kit::DriveDirReadable(k(), "G"));
  EXPECT_EQ(system_handler_calls, 0);
  const pc::Machine::Vector restored = t.machine.GetVector(pc::vec::kCriticalError);
  EXPECT_EQ(restored.segment, 0xF000);
  EXPECT_EQ(restored.offset, 0x1234);
  // The interrupt table in memory must agree with the machine's own record; the offset is the low
  // word of an entry.
  EXPECT_EQ(t.machine.PeekWord(pc::ivt::Vector(0x24)), 0x1234);
}

// Only the first character names the drive, as "d:" shows. An empty letter is where the two checks
// differ: it is not selectable, yet its directory is readable. Each check must leave C: (2) as the
// current drive.
TEST_F(DosFile, DrivesByLetterInEitherCase) {
  const struct {
    std::string letter;
    bool selectable, readable;
  } cases[] = {
      {"c", true, true},   {"C", true, true},      {"d:", true, true},
      {"A", true, true},   {"", false, true},      {"b", false, false},
      {"Z", false, false}, {"g", true, false},  // no disk: selectable, but not readable
      {"1", false, false}, {"\xC4", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::DriveSelectable(k(), c.letter), c.selectable) << c.letter;
    EXPECT_EQ(kit::DriveDirReadable(k(), c.letter), c.readable) << c.letter;
    EXPECT_EQ(t.machine.Dos().CurrentDrive(), 2) << c.letter;
  }
}

// The walk starts at the current drive, not at A: or C:, which is why selecting G: changes the
// answer from D to G.
TEST_F(DosFile, HighestDriveWalksUpToTheFirstGap) {
  EXPECT_EQ(kit::HighestDrive(k()), 'D');  // C:, D:, then E: is missing
  EXPECT_EQ(t.machine.Dos().CurrentDrive(), 2);
  t.machine.Dos().SelectDrive(6);
  EXPECT_EQ(kit::HighestDrive(k()), 'G');  // nothing above G:
  EXPECT_EQ(t.machine.Dos().CurrentDrive(), 6);
}

TEST_F(DosFile, TickDelayWaitsForTickChanges) {
  for (int ticks : {0, -5}) {
    const auto before = t.frontend.Now();
    kit::TickDelay(k(), ticks);
    EXPECT_EQ(t.frontend.Now(), before) << ticks;
  }
  const auto before = t.frontend.Now();
  kit::TickDelay(k(), 3);
  const auto waited = t.frontend.Now() - before;
  // A tick lasts about 54.9 ms. The first change may come at once because the wait can begin late
  // in a tick, so three changes take between two and three full ticks, about 110 to 165 ms, with
  // 10 ms to spare at the top.
  EXPECT_GE(waited.count(), 2 * 1000 / 18.2065);
  EXPECT_LE(waited.count(), 3 * 1000 / 18.2065 + 10);
}

// A printer that stays in one state, accepts each byte and records what reached it, so a test can
// tell how far a check went before it gave up.
struct CountingSink : pc::PrinterSink {
  pc::PrinterState state;
  explicit CountingSink(pc::PrinterState s) : state(s) {}
  int state_checks = 0;
  std::string put;
  pc::PrinterState State(std::chrono::milliseconds) override {
    ++state_checks;
    return state;
  }
  bool Put(std::uint8_t b, std::chrono::milliseconds) override {
    put += static_cast<char>(b);
    return true;
  }
  void Idle(std::chrono::milliseconds) override {}
};

// A ready printer is asked for its state once per character, hence two checks, and the backspace
// takes the blank back. In another state the first check ends the test with nothing printed.
// Numbers 0 and 2 never reach the sink.
TEST_F(DosFile, PrinterReadyTestsWithABlankAndABackspace) {
  const struct {
    pc::PrinterState state;
    int printer;
    bool ready;
    int state_checks;
    std::string put;
  } cases[] = {
      {pc::PrinterState::kReady, 1, true, 2, " \b"},
      {pc::PrinterState::kOffLine, 1, false, 1, ""},  // nothing after the first character
      {pc::PrinterState::kOutOfPaper, 1, false, 1, ""},
      {pc::PrinterState::kFault, 1, false, 1, ""},
      {pc::PrinterState::kReady, 2, false, 0, ""},  // no second printer
      {pc::PrinterState::kReady, 0, false, 0, ""},
  };
  for (const auto& c : cases) {
    auto sink = std::make_unique<CountingSink>(c.state);
    // Taken before the move, since the machine owns the sink afterwards. The object itself stays
    // in place, so the reference holds until the next SetSink.
    CountingSink& seen = *sink;
    t.machine.Printer().SetSink(std::move(sink));
    EXPECT_EQ(kit::PrinterReady(k(), c.printer), c.ready) << int(c.state) << c.printer;
    EXPECT_EQ(seen.state_checks, c.state_checks) << int(c.state) << c.printer;
    EXPECT_EQ(seen.put, c.put) << int(c.state) << c.printer;
  }
}

// An empty search or an empty replacement leaves the text alone instead of deleting characters.
TEST(SubstituteChar, ReplacesEveryOccurrenceInPlace) {
  const struct {
    std::string text, search, replacement, result;
  } cases[] = {
      {"say \"hello\" now", "\"", " ", "say  hello  now"},
      {"a.b.c", ".x", "-y", "a-b-c"},  // only the first characters count
      {"abc", "", "x", "abc"},
      {"abc", "b", "", "abc"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    kit::SubstituteChar(text, c.search, c.replacement);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace
