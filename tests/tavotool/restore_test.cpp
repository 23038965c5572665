// SPDX-License-Identifier: MIT
// `tavotool restore`: every operation the programs record, made through their screens (or by
// tavotool), is listed by `tavotool history` and restored to the data files' bytes before it;
// and the restores refused: a record changed again, an import whose records went, a data file
// in use, an id the history does not hold. A restore can be restored too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/calendar/calendar_fixture.h"
#include "tests/checkbook/checkbook_fixture.h"
#include "tests/pageedit/pageedit_fixture.h"
#include "tests/phone/phone_fixture.h"
#include "tests/programs/program_steps.h"
#include "tests/support/program_test.h"
#include "tests/tavotool/run_command.h"

namespace {

namespace fs = std::filesystem;
namespace key = pc::key;
using key::kEnter;
using key::kEsc;
using key::kUp;
using key::Letter;
using tavo_test::CommandResult;
using tavo_test::ReadFile;
using tavo_test::RunCommand;
using tavo_test::Script;
using tavo_test::WriteFile;

// The files of a data directory worth comparing: content, or none when missing.
using Files = std::map<std::string, std::optional<std::string>>;

Files Snapshot(const std::vector<std::string>& names) {
  Files files;
  for (const std::string& n : names)
    files[n] = fs::exists(n) ? std::optional<std::string>(ReadFile(n)) : std::nullopt;
  return files;
}

// ---- the data each program starts from

void PhoneBook() {
  WriteFile("DIALER.DAT", phone_test::NumberedDirectory(5));
}
void Register() {
  WriteFile("MONEY.FIL", "BANK.DAT\r\nMy Account\r\n");
  WriteFile("CATEGORY.IFO", checkbook_test::CategoryFile());
  WriteFile("BANK.DAT", checkbook_test::NumberedRegister(3));
  WriteFile("BANK.BAL", "3\r\n");
}
void RegisterWithSurplus() {
  Register();
  WriteFile("BANK.DAT", checkbook_test::NumberedRegister(2) + std::string(30, 'z'));
  WriteFile("BANK.BAL", "2\r\n");
}
const std::string kNotes = calendar_test::Note("01-01-2024", {"one", "1"}) +
                           calendar_test::Note("01-02-2024", {"two"}) +
                           calendar_test::Note("01-03-2024", {});
void Notes() {
  WriteFile("TAVOCALE.DAT", kNotes);
}
void Page() {
  WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  WriteFile("MENU1.DAT",
            "\"Office\"\r\n" + pageedit_test::EntryLine("zeta", "D:", "Z", "Z", "N") +
                pageedit_test::EntryLine("Alpha", "C:", "A", "A", "A", "13", "xxxxxx") +
                pageedit_test::FreeLines(18));
}
void PageWithPassword() {
  Page();
  WriteFile("MENU1.PAS", "13,\"aaaaaa\"\r\n");
}

const std::vector<std::string> kPhoneFiles{"DIALER.DAT", "PHONE.DAT", "PHONE.OLD", "MODEM.DAT"};
const std::vector<std::string> kCheckFiles{"BANK.DAT", "BANK.BAL", "BANK.CAT", "CATEGORY.IFO"};
const std::vector<std::string> kNoteFiles{"TAVOCALE.DAT"};
const std::vector<std::string> kPageFiles{"MENU1.DAT", "MENU1.PAS"};

// A page editor menu item by keys, from the first.
std::vector<pc::KeyCode> Option(int n, std::vector<pc::KeyCode> then) {
  std::vector<pc::KeyCode> keys(static_cast<std::size_t>(n - 1), key::kDown);
  keys.push_back(kEnter);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

const char kCard[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed\r\nTEL:555-0199\r\nEND:VCARD\r\n";
const char kEvent[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:a1\r\n"
    "DTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240307\r\nSUMMARY:Dentist\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// One recorded operation: the data it starts from, then a program's keys or a tavotool command
// (its arguments; "DATA" is the data directory), the history line's program and operation, and
// the files it may change.
struct Operation {
  const char* name;
  std::function<void()> data;
  const char* program;  // as tavo_run_headless names it; none for a tavotool command
  std::vector<pc::KeyCode> keys;
  std::vector<std::string> tool;
  const char* listed;  // "PROGRAM  OPERATION"
  std::vector<std::string> files;
  friend void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations{
      // The phone book.
      {"PhoneDelete",
       PhoneBook,
       "phone",
       Script({kUp, kUp, "DY", kEsc}),
       {},
       "phone  delete",
       kPhoneFiles},
      {"PhoneChange",
       PhoneBook,
       "phone",
       Script({kUp, "C", key::kLeft, "  555-1234", kEnter, kEsc}),
       {},
       "phone  change",
       kPhoneFiles},
      {"PhoneInsert",
       PhoneBook,
       "phone",
       Script({kUp, kUp, "I", "Zed", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEsc}),
       {},
       "phone  insert",
       kPhoneFiles},
      {"PhoneSort",
       [] {
         WriteFile("DIALER.DAT", phone_test::Record("b", "1") + phone_test::Record("A", "3") +
                                     phone_test::Record("c", "2"));
       },
       "phone",
       Script({"S", kEnter, kEsc}),
       {},
       "phone  sort",
       kPhoneFiles},
      {"PhoneConvert",
       [] {
         std::string old;
         for (int i = 0; i < 3; ++i) {
           std::string r = "Old " + std::to_string(i);
           r.resize(59, ' ');
           old += r + "555-010" + std::to_string(i) + "     ";
         }
         WriteFile("PHONE.DAT", old);
       },
       "phone",
       Script({"x", "c", kEsc}),
       {},
       "phone  convert",
       kPhoneFiles},
      {"PhoneModemSettings",
       [] {
         PhoneBook();
         WriteFile("MODEM.DAT", "2\r\n2400\r\nATDT,,\r\nW\r\nATZ\r\n");
       },
       "phone",
       Script({key::F(2), kEnter, kEnter, kEnter, kEnter, key::kAltC, "at&f", key::F(1), kEsc}),
       {},
       "phone  modem settings",
       kPhoneFiles},
      // The checkbook.
      {"CheckDelete",
       Register,
       "checkbook",
       Script({kUp, kUp, "d", "y", kEnter, kEsc}),
       {},
       "check  delete",
       kCheckFiles},
      {"CheckChange",
       Register,
       "checkbook",
       Script({kUp, "C", "B", kEnter, kEnter, "A", "20", kEnter, kEsc}),
       {},
       "check  change",
       kCheckFiles},
      {"CheckInsert",
       Register,
       "checkbook",
       Script({kUp, "I", "D", "031591", "Pay", kEnter, "A", "10", kEnter, kEsc}),
       {},
       "check  insert",
       kCheckFiles},
      {"CheckCleared",
       Register,
       "checkbook",
       Script({"B", kUp, "+", kEsc}),
       {},
       "check  cleared",
       kCheckFiles},
      {"CheckCategories",
       Register,
       "checkbook",
       Script({"a", "Wages", kEsc, "y", kEsc}),
       {},
       "check  categories",
       kCheckFiles},
      {"CheckCompaction",
       RegisterWithSurplus,
       "checkbook",
       Script({kEsc}),
       {},
       "check  compaction",
       kCheckFiles},
      // The calendar.
      {"CalendarPost",
       Notes,
       "calendar",
       Script({"N", "first", kEnter, kEnter, "third", kEsc, "y", kEsc}),
       {},
       "calendar  post",
       kNoteFiles},
      {"CalendarDeleteNotes",
       Notes,
       "calendar",
       Script({"a", kEnter, "d", kEnter, kEsc}),
       {},
       "calendar  delete notes",
       kNoteFiles},
      // The page editor.
      {"PageSave",
       Page,
       "pageedit",
       Option(1, Script({kEnter, key::kTab, "a", key::F(1), kEsc})),
       {},
       "edit  save page",
       kPageFiles},
      {"PageDeleteEntry",
       Page,
       "pageedit",
       Option(2, Script({kEnter, "y", kEsc})),
       {},
       "edit  save page",
       kPageFiles},
      {"PageSort",
       Page,
       "pageedit",
       Option(3, Script({"sxqy", kEsc})),
       {},
       "edit  save page",
       kPageFiles},
      {"PageTitle",
       Page,
       "pageedit",
       Option(4, Script({key::kAltC, "Home", kEnter, kEsc})),
       {},
       "edit  save page",
       kPageFiles},
      {"PagePasswordSet",
       Page,
       "pageedit",
       Option(7, Script({"Y", "sEcreta", kEsc})),
       {},
       "edit  password",
       kPageFiles},
      {"PagePasswordRemoved",
       PageWithPassword,
       "pageedit",
       Option(7, Script({"n", kEsc})),
       {},
       "edit  password",
       kPageFiles},
      {"PageDelete",
       PageWithPassword,
       "pageedit",
       Option(6, Script({"y"})),
       {},
       "edit  delete page",
       kPageFiles},
      // tavotool's own.
      {"PhoneImport",
       PhoneBook,
       nullptr,
       {},
       {"phone", "import", TAVOTOOL_SAMPLES "/phone-2.1.vcf"},
       "tavotool  import",
       kPhoneFiles},
      {"CheckImport",
       Register,
       nullptr,
       {},
       {"check", "import", TAVOTOOL_SAMPLES "/bank.qif"},
       "tavotool  import",
       kCheckFiles},
      {"CalendarImport",
       Notes,
       nullptr,
       {},
       {"calendar", "import", TAVOTOOL_SAMPLES "/web-service.ics"},
       "tavotool  import",
       kNoteFiles},
      {"PhoneSync",
       [] {
         PhoneBook();
         fs::create_directory("cards");
         WriteFile("cards/zed.vcf", kCard);
       },
       nullptr,
       {},
       {"phone", "sync", "cards"},
       "tavotool  sync",
       kPhoneFiles},
      {"CalendarSync",
       [] {
         Notes();
         fs::create_directory("events");
         WriteFile("events/a1.ics", kEvent);
       },
       nullptr,
       {},
       {"calendar", "sync", "events"},
       "tavotool  sync",
       kNoteFiles},
  };
  return operations;
}

class Restoring : public tavo_test::ProgramTest {
 protected:
  Restoring() : ProgramTest(true) {
    // A page deleted whole goes to this test's trash, never the user's.
    ::setenv("XDG_DATA_HOME", (dir.Path() / "share").c_str(), 1);
    ::setenv("TZ", "UTC", 1);
    tavo_test::WriteConfig(false);
    machine_.SetSystemDate(pc::Date{1991, 3, 14});
  }

  CommandResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), TAVOTOOL_PATH);
    // The data directory as a user in it names it.
    args.insert(args.end(), {"--data", "."});
    return RunCommand(args);
  }
  void RunProgram(const char* program, const std::vector<pc::KeyCode>& keys) {
    // The last key, which ends the run, has no wait after it.
    Keys(std::vector<pc::KeyCode>(keys.begin(), keys.end() - 1));
    frontend.Key(keys.back());
    const kit::RunResult r = (*tavo_test::ProgramNamed(program))(machine_, TAVO_LAUNCH_TOKEN);
    ASSERT_EQ(r.exit_code, 0) << r.report;
    // Every key was taken, none is left for the next run.
    ASSERT_TRUE(frontend.ScriptDone());
  }
  // The ids `tavotool history` lists, newest first, of the files named.
  std::vector<std::string> Ids(const std::vector<std::string>& files, std::string* listing = {}) {
    const CommandResult r = Tool({"history"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (listing) *listing = r.out;
    std::vector<std::string> ids;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      const std::string id = line.substr(0, line.find(' '));
      const std::string file = id.substr(0, id.rfind(':'));
      // The balance file follows the register: a restore of the register writes it anew.
      if (std::find(files.begin(), files.end(), file) != files.end() && file != "BANK.BAL")
        ids.push_back(id);
    }
    return ids;
  }
  void Restore(const std::string& id) {
    const CommandResult r = Tool({"restore", id});
    EXPECT_EQ(r.status, 0) << id << ": " << r.err;
    EXPECT_TRUE(r.out.starts_with("restored " + id + " (")) << r.out;
  }
};

class EveryOperation : public Restoring, public ::testing::WithParamInterface<Operation> {};

TEST_P(EveryOperation, IsListedAndRestoredToTheBytesBeforeIt) {
  const Operation& o = GetParam();
  o.data();
  const Files before = Snapshot(o.files);
  if (o.program) {
    RunProgram(o.program, o.keys);
  } else {
    const CommandResult r = Tool(o.tool);
    // 3: added, with something cut or transliterated, as the samples have.
    ASSERT_TRUE(r.status == 0 || r.status == 3) << r.err;
  }
  const Files after = Snapshot(o.files);
  ASSERT_NE(after, before) << "the operation changed nothing";

  std::string listing;
  const std::vector<std::string> ids = Ids(o.files, &listing);
  EXPECT_NE(listing.find(std::string("  ") + o.listed + "  "), std::string::npos) << listing;
  ASSERT_FALSE(ids.empty()) << listing;
  // --dry-run says what it would do, and does nothing.
  const CommandResult dry = Tool({"restore", ids.front(), "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(dry.out.starts_with("would restore " + ids.front())) << dry.out;
  EXPECT_EQ(Snapshot(o.files), after);

  for (const std::string& id : ids) Restore(id);
  const Files restored = Snapshot(o.files);
  for (const auto& [name, bytes] : before) EXPECT_EQ(restored.at(name), bytes) << name;
  // Each restore is in the history too.
  EXPECT_NE(Tool({"history", "tavotool"}).out.find("  tavotool  restore  "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Restore, EveryOperation, ::testing::ValuesIn(Operations()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- refused

// The error line of a refused restore, and that nothing changed.
void ExpectRefused(const CommandResult& r, const std::string& why, const Files& unchanged) {
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  for (const auto& [name, bytes] : unchanged) EXPECT_EQ(Snapshot({name}).at(name), bytes) << name;
}

TEST_F(Restoring, AChangeOfARecordChangedAgainIsRefused) {
  PhoneBook();
  RunProgram("phone", Script({kUp, "C", key::kLeft, "  555-1234", kEnter, kEsc}));
  const std::string first = Ids(kPhoneFiles).front();
  RunProgram("phone", Script({kUp, "C", key::kLeft, "  555-9999", kEnter, kEsc}));
  ExpectRefused(Tool({"restore", first}), "no longer holds what that change wrote",
                Snapshot(kPhoneFiles));
}

TEST_F(Restoring, AnImportWhoseRecordsWentIsRefused) {
  PhoneBook();
  ASSERT_NE(Tool({"phone", "import", TAVOTOOL_SAMPLES "/phone-2.1.vcf"}).status, 1);
  const std::string import = Ids(kPhoneFiles).front();
  RunProgram("phone", Script({kUp, "DY", kEsc}));  // the last entry, which the import added
  ExpectRefused(Tool({"restore", import}), "was changed since", Snapshot(kPhoneFiles));
}

TEST_F(Restoring, APageDeletedWholeStaysDeletedWhileANewOneHasItsName) {
  PageWithPassword();
  RunProgram("pageedit", Option(6, Script({"y"})));
  WriteFile("MENU1.DAT", "\"New\"\r\n");
  ExpectRefused(Tool({"restore", Ids(kPageFiles).front()}), "MENU1.DAT is there again",
                Snapshot(kPageFiles));
}

// A user who, once the script so far is played, runs a command beside the program, then goes
// on with `after`.
class Beside : public host::Headless {
 public:
  std::function<void()> command;
  std::vector<pc::KeyCode> after;
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override {
    if (command && ScriptDone()) {
      std::exchange(command, nullptr)();
      for (pc::KeyCode k : after) Key(k);
    }
    Headless::Idle(machine, until);
  }
};

TEST_F(Restoring, WhileTheProgramRunsNothingIsRestored) {
  PhoneBook();
  RunProgram("phone", Script({kUp, "DY", kEsc}));
  const std::string id = Ids(kPhoneFiles).front();
  const Files files = Snapshot(kPhoneFiles);
  Beside user;
  user.Wait(kSettle);  // the main screen, the phone book's lock held
  CommandResult r;
  user.command = [&] { r = Tool({"restore", id}); };
  user.after = {kEsc};
  pc::Machine running(user);
  EXPECT_EQ(phone::Run(running, TAVO_LAUNCH_TOKEN).exit_code, 0);
  EXPECT_EQ(r.err, "tavotool: DIALER.DAT is in use by another program (pid " +
                       std::to_string(::getpid()) + "); nothing was restored\n");
  ExpectRefused(r, "in use", files);
  // Once it ended, the restore goes through.
  Restore(id);
  EXPECT_EQ(ReadFile("DIALER.DAT"), phone_test::NumberedDirectory(5));
}

TEST_F(Restoring, AnIdTheHistoryDoesNotHoldIsRefused) {
  PhoneBook();
  RunProgram("phone", Script({kUp, "DY", kEsc}));
  const Files files = Snapshot(kPhoneFiles);
  ExpectRefused(Tool({"restore", "DIALER.DAT:1"}), "holds no entry of this id", files);
  ExpectRefused(Tool({"restore", "BANK.DAT:0"}), "holds no entry of this id", files);
  for (const char* bad :
       {"DIALER.DAT", "DIALER.DAT:", ":0", "DIALER.DAT:x1", "../x:0", "..\\X:0", "C:X:0"}) {
    const CommandResult r = Tool({"restore", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("is no id of the history"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Snapshot(kPhoneFiles), files);
}

// A page entry deleted goes back into the page as later saves left it: into its slot while that
// is free, else into the first free one.
TEST_F(Restoring, APageEntryGoesBackIntoItsSlotOrTheFirstFreeOne) {
  using pageedit_test::EntryLine;
  using pageedit_test::FreeLines;
  const std::string zeta = EntryLine("zeta", "D:", "Z", "Z", "N"),
                    alpha = EntryLine("Alpha", "C:", "A", "A", "A", "13", "xxxxxx");
  Page();
  RunProgram("pageedit", Option(2, Script({kEnter, "y", kEsc})));  // zeta, in slot 1
  const std::string deleted = Ids(kPageFiles).front();
  RunProgram("pageedit", Option(4, Script({key::kAltC, "Home", kEnter, kEsc})));
  const CommandResult r = Tool({"restore", deleted});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("the deleted entry put back into slot 1"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile("MENU1.DAT"), "\"Home\"\r\n" + zeta + alpha + FreeLines(18));

  Page();
  RunProgram("pageedit", Option(2, Script({kEnter, "y", kEsc})));
  const std::string again = Ids(kPageFiles).front();
  RunProgram("pageedit", Option(3, Script({"sxqy", kEsc})));  // Alpha into slot 1
  EXPECT_EQ(ReadFile("MENU1.DAT"), "\"Office\"\r\n" + alpha + FreeLines(19));
  Restore(again);
  EXPECT_EQ(ReadFile("MENU1.DAT"), "\"Office\"\r\n" + alpha + zeta + FreeLines(18));
}

// A restore is a change like any other: restored, the entry is gone again.
TEST_F(Restoring, ARestoreCanBeRestored) {
  PhoneBook();
  RunProgram("phone", Script({kUp, kUp, "DY", kEsc}));
  const Files deleted = Snapshot(kPhoneFiles);
  Restore(Ids(kPhoneFiles).front());
  EXPECT_EQ(ReadFile("DIALER.DAT"), phone_test::NumberedDirectory(5));
  std::string listing;
  const std::string restore = Ids(kPhoneFiles, &listing).front();
  EXPECT_NE(listing.find(restore + "  "), std::string::npos);
  EXPECT_NE(listing.find("  tavotool  restore  DIALER.DAT at 219  now \"Name 04"),
            std::string::npos)
      << listing;
  Restore(restore);
  EXPECT_EQ(Snapshot(kPhoneFiles), deleted);
  // And the same for a whole file: the sort undone, then the undo.
  WriteFile("DIALER.DAT", phone_test::Record("b") + phone_test::Record("A"));
  RunProgram("phone", Script({"S", kEnter, kEsc}));
  const std::string sorted = ReadFile("DIALER.DAT");
  Restore(Ids(kPhoneFiles).front());
  EXPECT_EQ(ReadFile("DIALER.DAT"), phone_test::Record("b") + phone_test::Record("A"));
  Restore(Ids(kPhoneFiles).front());
  EXPECT_EQ(ReadFile("DIALER.DAT"), sorted);
}

}  // namespace
