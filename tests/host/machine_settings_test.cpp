// SPDX-License-Identifier: MIT
#include "host/module/machine_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "host/cp437/terminal_text.h"
#include "host/module/module_host.h"
#include "host/settings/history_settings.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Writes settings text to a temporary file and parses it with Settings::FromFile, so that the
// tests built on it go through the real file reader. The parsed settings then feed the functions
// that derive machine options and history limits, while ErrorOf turns a parse failure into its
// message. Mistakes in the file's structure surface as runtime_error while reading, and bad values
// as invalid_argument when they are interpreted. The remaining tests cover text escaped for the
// terminal and the joined command line.
Settings FromText(const std::string& text) {
  // The process id keeps test processes that run at the same time from sharing one file.
  const fs::path path =
      fs::path(::testing::TempDir()) / ("tavo-settings-" + std::to_string(getpid()) + ".ini");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << text;
  Settings s = Settings::FromFile(path);
  fs::remove(path);
  return s;
}

TEST(MachineOptionsFrom, DefaultsWithoutFileOrKeys) {
  const pc::MachineOptions o = MachineOptionsFrom(Settings{});
  EXPECT_EQ(o.profile.name, "vga");
  EXPECT_TRUE(o.mouse_driver);
}

TEST(MachineOptionsFrom, ReadsAdapterAndMouse) {
  const pc::MachineOptions o =
      MachineOptionsFrom(FromText("[Machine]\nAdapter = hercules\nmouse = off\n"));
  // The file spells the section and key with capitals, so this also shows that names match in any
  // case.
  EXPECT_EQ(o.profile.name, "hercules");
  EXPECT_TRUE(o.profile.hercules);
  EXPECT_FALSE(o.mouse_driver);
  EXPECT_TRUE(MachineOptionsFrom(FromText("[machine]\nmouse = yes\n")).mouse_driver);
}

TEST(MachineOptionsFrom, BadValuesSayWhichKey) {
  // A try block instead of EXPECT_THROW, because the message has to be examined too.
  try {
    MachineOptionsFrom(FromText("[machine]\nadapter = tga\n"));
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("[machine] adapter = tga"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("hercules"), std::string::npos);  // lists the choices
  }
  EXPECT_THROW(MachineOptionsFrom(FromText("[machine]\nmouse = maybe\n")), std::invalid_argument);
}

// tavo.ini: only the known sections and keys pass, errors name the line, flags read four ways.
std::string ErrorOf(const std::string& text) {
  try {
    FromText(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // This text matches none of the expected messages, so input that is wrongly accepted fails the
  // comparison.
  return "no error";
}

TEST(SettingsFile, KnownKeysInAnyCasePass) {
  // Com4 with nothing after the equals sign is accepted: an empty value is not a mistake in the
  // file.
  const Settings s = FromText(
      "; a comment\n[Machine]\nADAPTER = ega\n[drives]\nd = /srv\nZ = /tmp\n[printer]\n"
      "sink = none\nqueue = q\nfile = x\n[serial]\ncom1 = /dev/null\nCom4 =\nlockdir = /tmp\n"
      "dial = echo\nhangup = true\n");
  EXPECT_EQ(s.Get("machine", "adapter"), "ega");
  EXPECT_EQ(s.Get("drives", "z"), "/tmp");
}

TEST(SettingsFile, MistakesNameTheLineAndWhatIsKnown) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {
           Case{"[machine]\nmouse = on\n\n[serail]\ncom1 = x\n",
                ", line 5: unknown section [serail]; the sections are [machine], [drives], "
                "[printer], [serial]"},
           Case{"[machine]\nmoose = on\n",
                ", line 2: unknown key \"moose\" in [machine]; its keys are adapter, mouse"},
           Case{"[drives]\ncc = /\n",
                ", line 2: unknown key \"cc\" in [drives]; its keys are A to Z"},
           Case{"[serial]\ncom5 = /dev/ttyS4\n",
                "its keys are com1, com2, com3, com4, lockdir, dial, hangup"},
           Case{"[history]\nkeep = 30\ndays = 5\n",
                ", line 3: unknown key \"days\" in [history]; its keys are keep, size"},
           Case{"mouse = on\n", ", line 1: unknown section []"},
           Case{"[machine]\nadapter vga\n", ", line 2: not a section, a key = value or a comment"},
       }) {
    // Searches for a part of the message, since the path in front of it changes with the process
    // id.
    EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos) << c.text << ErrorOf(c.text);
  }
}

TEST(HistoryLimitsFrom, DefaultsAndWhatTheSectionSays) {
  const pc::HistoryLimits d = HistoryLimitsFrom(Settings{});
  EXPECT_EQ(d.keep_days, 365);
  // 64 MB in bytes: 64 shifted left by 20 is 67108864.
  EXPECT_EQ(d.size_bytes, 64u << 20);
  const pc::HistoryLimits off = HistoryLimitsFrom(FromText("[History]\nKeep = 0\nsize = 8\n"));
  // Keeping 0 days turns recording off, yet the size is still read and converted.
  EXPECT_FALSE(off.Recording());
  EXPECT_EQ(off.size_bytes, 8u << 20);
  // The text after the semicolon is dropped before the number is read, and the empty size must not
  // throw.
  EXPECT_EQ(HistoryLimitsFrom(FromText("[history]\nkeep = 30 ; a month\nsize =\n")).keep_days, 30);
}

TEST(HistoryLimitsFrom, BadValuesSayWhichKeyAndWhatItTakes) {
  const std::string days = ": takes a whole number of days from 0 (no history) to 36500";
  const std::string megabytes = ": takes a whole number of MB from 1 to 1048576";
  // Both ends are tried: -1 and 36501 lie just outside the range for days, 0 just below the one
  // for megabytes. The twenty-digit number does not fit in 64 bits and must give the same message
  // as any other bad value, not wrap round or raise a different error.
  for (const auto& [text, message] : {
           std::pair{"keep = -1", "[history] keep = -1" + days},
           {"keep = ten", "[history] keep = ten" + days},
           {"keep = 1.5", "[history] keep = 1.5" + days},
           {"keep = 36501", "[history] keep = 36501" + days},
           {"keep = 99999999999999999999", "[history] keep = 99999999999999999999" + days},
           {"size = 0", "[history] size = 0" + megabytes},
           {"size = -64", "[history] size = -64" + megabytes},
           {"size = 64MB", "[history] size = 64MB" + megabytes},
       }) {
    try {
      HistoryLimitsFrom(FromText("[history]\n" + std::string(text) + "\n"));
      ADD_FAILURE() << text << ": no error";
    } catch (const std::invalid_argument& e) {
      // The whole message is compared, including the value as it was typed.
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(SettingsFlag, TakesFourPairsInAnyCaseAndRefusesTheRest) {
  Settings s;
  for (const char* on : {"on", "YES", "True", "1"}) {
    s.Set("machine", "mouse", on);
    // The default passed is the opposite of the expected answer, so a word that is not recognised
    // cannot pass by falling back to it.
    EXPECT_TRUE(s.Flag("machine", "mouse", false)) << on;
  }
  for (const char* off : {"Off", "no", "FALSE", "0"}) {
    s.Set("machine", "mouse", off);
    EXPECT_FALSE(s.Flag("machine", "mouse", true)) << off;
  }
  EXPECT_TRUE(Settings{}.Flag("machine", "mouse", true));  // missing: the default
  s.Set("machine", "mouse", "maybe");
  try {
    // The default stands in for a missing key, not for a value that cannot be read.
    s.Flag("machine", "mouse", true);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "[machine] mouse = maybe: takes on/off, yes/no, true/false or 1/0");
  }
}

// Only a missing file means the defaults: anything else in its place is named as the error.
TEST(SettingsFile, ADirectoryALoopOrAFifoInItsPlaceIsAnErrorNamingIt) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("tavo-kinds-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::create_directory(dir / "directory.ini");
  // The link points to itself, so following it fails with the system's error for too many links.
  fs::create_symlink("loop.ini", dir / "loop.ini");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so its
  // kind has to be found out without such an open.
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  fs::create_symlink("nowhere.ini", dir / "dangling.ini");
  for (const auto& [name, why] : {std::pair{"directory.ini", "is a directory"},
                                  std::pair{"loop.ini", "Too many levels of symbolic links"},
                                  std::pair{"fifo.ini", "not a regular file"}}) {
    try {
      Settings::FromFile(dir / name);
      ADD_FAILURE() << name << " was taken as no settings";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "settings file " + (dir / name).string() + ": " + why);
    }
  }
  // A link whose target does not exist counts as a missing file, unlike the loop above.
  EXPECT_NO_THROW(Settings::FromFile(dir / "dangling.ini"));
  EXPECT_NO_THROW(Settings::FromFile(dir / "missing.ini"));
  fs::remove_all(dir);
}

TEST(EscapeForTerminal, ControlsAndStrayBytesBecomeEscapesAndTextStays) {
  // Tab and newline pass, but carriage return is escaped. Well-formed UTF-8 is not enough to pass:
  // C2 9B encodes the control U+009B, so both its bytes are escaped. That literal is split because
  // a hex escape would take the digits 31 as its own.
  const std::pair<std::string, std::string> cases[] = {
      {"Disk full: DIALER.DAT", "Disk full: DIALER.DAT"},
      {"\x1b]0;owned\x07 \x1b[2J", "\\x1b]0;owned\\x07 \\x1b[2J"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"del\x7f cr\r nul" + std::string(1, '\0'), "del\\x7f cr\\x0d nul\\x00"},
      {"caf\xc3\xa9 \xe2\x95\x94", "caf\xc3\xa9 \xe2\x95\x94"},  // UTF-8 stays
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b"
       "31m"},  // C1 CSI
      {"\x8e"
       "NDERN.DAT",
       "\\x8e"
       "NDERN.DAT"},                                             // a CP437 letter
      {"\xe2\x95", "\\xe2\\x95"},                                // cut short
      {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"}};  // overlong, surrogate
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeForTerminal(in), out) << in;
}

TEST(JoinCommandLine, SingleBlanksBetweenArguments) {
  char a0[] = "TAVOPHON", a1[] = "TAVO60", a2[] = "x";
  // As in main, the array starts with the program name, which the result leaves out, and ends with
  // a null pointer.
  char* argv[] = {a0, a1, a2, nullptr};
  EXPECT_EQ(JoinCommandLine(1, argv), "");
  EXPECT_EQ(JoinCommandLine(2, argv), "TAVO60");
  EXPECT_EQ(JoinCommandLine(3, argv), "TAVO60 x");
}

}  // namespace
}  // namespace host
