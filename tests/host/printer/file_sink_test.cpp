// SPDX-License-Identifier: MIT
#include "host/printer/file_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/printer/attach.h"
#include "host/printer/cups_sink.h"
#include "host/settings/settings.h"
#include "kit/console/printer.h"
#include "kit/dosfile/dosfile.h"
#include "tests/support/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavo_test::ReadFile;
using tavo_test::TempDir;
using tavo_test::TestMachine;

// Prints through the kit's printer calls into a file and checks the bytes that arrive, then checks
// which sink the settings select. Printed text collects in a run, which reaches the file when the
// printer has been idle long enough or when the machine is destroyed. The tests therefore end a
// run with EndRun or by resetting t before they read the file.
struct FilePrinter : ::testing::Test {
  FilePrinter() {
    host::Settings s;
    s.Set("printer", "file", "LPT1.PRN");
    host::AttachPrinter(t->machine, s);
  }
  void EndRun() {
    // Moves the frontend's clock past the idle limit without really waiting; the Yield that
    // follows lets the machine act on it.
    t->frontend.Advance(6s);
    t->machine.Yield();
  }
  TempDir dir;
  // Declared after dir and so destroyed before it: a run still open is written while the directory
  // exists.
  std::unique_ptr<TestMachine> t = std::make_unique<TestMachine>();
};

TEST_F(FilePrinter, LinesFollowThe80ColumnRuleAndKeepTheirBytes) {
  ASSERT_TRUE(kit::PrinterReady(t->k, 1));
  kit::PrintLine(t->k, std::string(85, 'a'));  // wraps after column 80
  kit::PrintText(t->k, std::string(80, 'b'));  // fills the line ...
  kit::PrintLine(t->k);                        // ... which is already ended
  kit::PrintText(t->k, "cc");
  // 2 and 78 characters fill the 80 columns exactly; the line must not break until the d arrives.
  kit::PrintText(t->k, std::string(78, 'c'));
  kit::PrintText(t->k, "d");                     // starts the next line
  kit::PrintLine(t->k, "\xC4\xCD\x82");          // code page 437 as written
  // The explicit length 3 keeps the zero byte, at which a plain literal would end.
  kit::PrintLine(t->k, std::string("a\0b", 3));  // zero bytes of a field never typed, kept
  kit::PrintLine(t->k);
  EXPECT_FALSE(fs::exists("LPT1.PRN"));  // the run is still open
  EndRun();
  // Nothing is translated on the way to the file. The 7 counts a, the zero byte, b and two line
  // ends.
  EXPECT_EQ(ReadFile("LPT1.PRN"), std::string(80, 'a') + "\r\naaaaa\r\n" + std::string(80, 'b') +
                                      "\r\n" + std::string(80, 'c') + "\r\nd\xC4\xCD\x82\r\n" +
                                      std::string("a\0b\r\n\r\n", 7));
}

TEST_F(FilePrinter, EachRunIsAppendedAndTheLastOneAtTheEnd) {
  kit::PrintLine(t->k, "one");
  EndRun();
  kit::PrintLine(t->k, "two");
  // Destroying the machine sends the second run without any idle time.
  t.reset();
  EXPECT_EQ(ReadFile("LPT1.PRN"), "one\r\ntwo\r\n");
}

TEST_F(FilePrinter, AFileThatCannotBeWrittenIsAPrinterOffLine) {
  host::Settings s;
  s.Set("printer", "file", (dir.Path() / "missing" / "LPT1.PRN").string());
  // Attaches a second time, replacing the fixture's printer with one whose file lies in a
  // directory that does not exist.
  host::AttachPrinter(t->machine, s);
  EXPECT_FALSE(kit::PrinterReady(t->k, 1));
  t->k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
  kit::PrintLine(t->k, "abc");  // fails at the first character; the policy beeps once
  // One beep for three characters: the rest of the line is given up after the first failure.
  EXPECT_EQ(t->frontend.Beeps(), 1);
  t->k.SetErrorPolicy(kit::ErrorPolicy::kEndWithReport);
  EXPECT_THROW(kit::PrintText(t->k, "x"), kit::ServiceError);
}

TEST(PrinterSettings, PickTheSink) {
  TempDir dir;
  const struct {
    std::vector<std::pair<const char*, const char*>> keys;
    const char* kind;  // "cups", "file", "none" or "error"
  } cases[] = {
      {{}, "cups"},
      {{{"queue", "office"}}, "cups"},
      {{{"file", "out.prn"}}, "file"},
      {{{"sink", "CUPS"}, {"file", "out.prn"}}, "cups"},
      {{{"sink", "none"}}, "none"},
      {{{"sink", "file"}}, "error"},
      {{{"sink", "lpt"}}, "error"},
  };
  // A file name alone selects the file sink, but an explicit sink overrides it. Asking for the
  // file sink without naming a file is an error, as is an unknown sink.
  for (const auto& c : cases) {
    host::Settings s;
    for (const auto& [key, value] : c.keys) s.Set("printer", key, value);
    const std::string kind = c.kind;
    if (kind == "error") {
      EXPECT_THROW(host::PrinterSinkFromSettings(s), std::runtime_error);
      continue;
    }
    const auto sink = host::PrinterSinkFromSettings(s);
    // No printer is a null pointer, not an error. Each comparison works both ways, so a sink of
    // the wrong kind fails as surely as a missing one.
    EXPECT_EQ(sink == nullptr, kind == "none") << kind;
    EXPECT_EQ(dynamic_cast<host::CupsSink*>(sink.get()) != nullptr, kind == "cups") << kind;
    EXPECT_EQ(dynamic_cast<host::FileSink*>(sink.get()) != nullptr, kind == "file") << kind;
  }
}

}  // namespace
