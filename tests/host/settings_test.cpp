// tavo.ini: only the known sections and keys pass, errors name the line, flags read four ways.
#include "host/settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace host {
namespace {

namespace fs = std::filesystem;

// The process id in the file name keeps test processes that run at the same time from reading each
// other's settings. An exception from FromFile passes on to the caller, which ErrorOf relies on.
Settings FromText(const std::string& text) {
  const fs::path path =
      fs::path(::testing::TempDir()) / ("tavo-known-" + std::to_string(getpid()) + ".ini");
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before FromFile opens it.
  std::ofstream(path) << text;
  // Removes the file when the function is left, by return or by exception, so the failing texts
  // leave nothing behind either.
  struct Remove {
    fs::path p;
    ~Remove() { fs::remove(p); }
  } remove{path};
  return Settings::FromFile(path);
}

std::string ErrorOf(const std::string& text) {
  try {
    FromText(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(SettingsFile, KnownKeysInAnyCasePass) {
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
           Case{"[serial]\ncom5 = /dev/ttyS4\n", "its keys are com1, com2, com3, com4, lockdir, dial, hangup"},
           Case{"mouse = on\n", ", line 1: unknown section []"},
           Case{"[machine]\nadapter vga\n", ", line 2: not a section, a key = value or a comment"},
       }) {
    EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos) << c.text << ErrorOf(c.text);
  }
}

TEST(SettingsFlag, TakesFourPairsInAnyCaseAndRefusesTheRest) {
  Settings s;
  // The default passed to Flag is the opposite of the expected result, so a value that was not
  // recognised could not pass by falling back to it.
  for (const char* on : {"on", "YES", "True", "1"}) {
    s.Set("machine", "mouse", on);
    EXPECT_TRUE(s.Flag("machine", "mouse", false)) << on;
  }
  for (const char* off : {"Off", "no", "FALSE", "0"}) {
    s.Set("machine", "mouse", off);
    EXPECT_FALSE(s.Flag("machine", "mouse", true)) << off;
  }
  EXPECT_TRUE(Settings{}.Flag("machine", "mouse", true));  // missing: the default
  s.Set("machine", "mouse", "maybe");
  try {
    s.Flag("machine", "mouse", true);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "[machine] mouse = maybe: takes on/off, yes/no, true/false or 1/0");
  }
}

}  // namespace
}  // namespace host
