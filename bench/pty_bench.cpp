// SPDX-License-Identifier: MIT
// Each program's real binary in a raw 80 x 25 pseudo-terminal, at 1,000 and 100,000 records: the
// time from a key to the last byte the program sends for it, for the commands that only draw.
// The bench is the terminal: one that speaks the kitty keyboard protocol (it answers the query
// and sends Esc as CSI 27 u), and for the commands that Esc ends also a legacy one (a lone ESC,
// which the front-end takes for Esc only after its escape delay).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calendar/dates.h"
#include "calendar/note_format.h"
#include "tests/support/phone_record.h"
#include "tests/support/register_records.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What an xterm sends in keypad transmit mode, which the programs switch on; the protocol's
// "disambiguate" mode changes none of these.
const std::string kUp = "\x1bOA", kDown = "\x1bOB", kRight = "\x1bOC", kLeft = "\x1bOD",
                  kPgUp = "\x1b[5~", kPgDn = "\x1b[6~", kEnter = "\r", kTab = "\t", kF2 = "\x1bOQ";

enum class Keyboard { kProtocol, kLegacy };
// The protocol's query, its answer (no flags yet), its mode switched on and off again.
const std::string kQuery = "\x1b[?u", kAnswer = "\x1b[?0u", kModeOn = "\x1b[>1u",
                  kModeOff = "\x1b[<u";
std::string EscKey(Keyboard keyboard) {
  return keyboard == Keyboard::kProtocol ? "\x1b[27u" : "\x1b";
}

// Longer than any pause a program makes between the parts of one screen.
constexpr std::chrono::milliseconds kQuiet{80};
constexpr std::chrono::milliseconds kStartQuiet{400};

// One program in a pseudo-terminal that is raw and 80 x 25 before the program starts. With the
// protocol keyboard, its query is answered at the start, as such a terminal does.
class PtyProgram {
 public:
  PtyProgram(const std::string& path, bool token, const fs::path& dir, Keyboard keyboard) {
    termios raw{};
    cfmakeraw(&raw);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, &raw, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      const std::string home = "HOME=" + dir.string();
      const std::string config = "XDG_CONFIG_HOME=" + (dir / "config").string();
      const char* env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", home.c_str(), config.c_str(),
                           nullptr};
      const char* argv[] = {path.c_str(), token ? TAVO_LAUNCH_TOKEN : nullptr, nullptr};
      execve(path.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(env));
      _exit(127);
    }
    std::string shown;
    Drain(kStartQuiet, nullptr, &shown);
    if (keyboard == Keyboard::kLegacy) return;
    if (shown.find(kQuery) == std::string::npos) {
      failure_ = "no keyboard protocol query at the start";
      return;
    }
    Send(kAnswer);
    Drain(kQuiet, nullptr, &shown);
    protocol_on_ = shown.find(kModeOn) != std::string::npos;
    if (!protocol_on_) failure_ = "the keyboard protocol was not switched on";
  }
  ~PtyProgram() { End(); }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // What went wrong with the terminal's modes, if anything.
  const std::string& Failure() const { return failure_; }

  // Ends the program with SIGTERM, as closing the window does; a protocol mode it switched on
  // must be switched off on the way out.
  void End() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    std::string last;
    Drain(std::chrono::milliseconds(200), nullptr, &last);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
    pid_ = -1;
    if (protocol_on_ && last.find(kModeOff) == std::string::npos)
      failure_ = "the keyboard protocol was left on at the end";
  }

  void Send(const std::string& keys) const {
    for (std::size_t at = 0; at < keys.size();) {
      const ssize_t n = write(master_, keys.data() + at, keys.size() - at);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }
  // Reads until nothing has come for `quiet`; the moment the last byte came, and how many, or
  // the bytes themselves.
  Clock::time_point Drain(std::chrono::milliseconds quiet, long* bytes = nullptr,
                          std::string* text = nullptr) const {
    Clock::time_point last = Clock::now();
    char buf[1 << 16];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      last = Clock::now();
      if (bytes) *bytes += n;
      if (text) text->append(buf, static_cast<std::size_t>(n));
    }
    return last;
  }
  bool Running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool protocol_on_ = false;
  std::string failure_;
};

// A timed key, with what brings the program to where it is pressed and what undoes it, both
// untimed: `enter` once after the start, `before` and `after` around every key. A fresh command
// starts the program anew for every key (a screen that no key leaves cheaply).
struct Command {
  std::string name, before, key, after;
  bool fresh = false;
  std::string enter = {};
};

struct Program {
  std::string name, path;
  bool token;
  std::function<void(int records)> files;  // written into the current directory
  std::vector<Command> commands;
};

void Settings() {
  fs::create_directories("config/tavorilo");
  tavo_test::WriteFile("config/tavorilo/tavo.ini",
                       "[serial]\ncom1 =\ncom2 =\ncom3 =\ncom4 =\n[printer]\nsink = none\n");
  tavo_test::WriteFile("CONFIG.IFO", "MENU\r\n1\r\nCOLOR\r\n0\r\n");
}

void PhoneFiles(int records) {
  std::string bytes;
  for (int i = 1; i <= records; ++i) {
    const std::string n = std::to_string(1000000 + i).substr(1);
    bytes += phone_test::Record("Person " + n, n + " Main St", "Town", "ST", "10001", "555-" + n);
  }
  tavo_test::WriteFile("DIALER.DAT", bytes);
}

void CheckbookFiles(int records) {
  tavo_test::WriteFile("MONEY.FIL", "BANK.DAT\r\nBenchmark account\r\n");
  tavo_test::WriteFile("BANK.DAT", tavo_test::GroceryRegister(records));
}

// The date text `days` from today: tomorrow is where Right moves the calendar, yesterday Left.
std::string DaysFromToday(int days) {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_mday += days;
  day.tm_isdst = -1;
  std::mktime(&day);  // into the next or last month or year
  return calendar::DateText(day.tm_mon + 1, day.tm_mday, day.tm_year + 1900);
}

// One note for yesterday first, notes of three lines on dates of 1990 to 2017, and last one note
// for tomorrow.
void CalendarFiles(int records) {
  std::string bytes = calendar::NoteHeader(DaysFromToday(-1), 1) + "\r\nThe first note\r\n";
  for (int i = 0; i < records; ++i) {
    bytes +=
        calendar::NoteHeader(calendar::DateText(1 + i % 12, 1 + i % 28, 1990 + i % 28), 3) + "\r\n";
    for (int line = 1; line <= 3; ++line)
      bytes += "Line " + std::to_string(line) + " of note " + std::to_string(i) + "\r\n";
  }
  bytes += calendar::NoteHeader(DaysFromToday(1), 1) + "\r\nThe last note\r\n";
  tavo_test::WriteFile("TAVOCALE.DAT", bytes);
}

// A page of 20 entries, and a directory tree of `records` lines for the directory list.
void PageEditorFiles(int records) {
  tavo_test::WriteFile("APP.DAT", "\"MENU1.DAT\"\r\n");
  std::string page = "\"Office\"\r\n";
  for (int i = 1; i <= 20; ++i)
    page += "\"App " + std::to_string(i) + "\",\"C:\",\"APPS\",\"APP\",\"B\",0,\"*NONE*\"\r\n";
  tavo_test::WriteFile("MENU1.DAT", page);
  std::string tree = "C:\\\r\n";
  for (int i = 1; i < records; ++i)
    tree += "C:\\D" + std::to_string(i % 1000) + "\\S" + std::to_string(i) + "\r\n";
  tavo_test::WriteFile("CDIRTREE.001", tree);
}

// The moves of a list that `enter` reaches: one line and one page each way, each undone by its
// opposite.
std::vector<Command> Moves(const std::string& enter) {
  return {{"Down", "", kDown, kUp, false, enter},
          {"Up", kDown, kUp, "", false, enter},
          {"PgDn", "", kPgDn, kPgUp, false, enter},
          {"PgUp", kPgDn, kPgUp, "", false, enter}};
}

// A screen that `key` opens and Esc (`esc`) closes: each of the two timed.
std::vector<Command> OpenAndEsc(const std::string& name, const std::string& key,
                                const std::string& esc) {
  return {{name, "", key, esc}, {name + "Esc", key, esc, ""}};
}

std::vector<Command> Joined(std::initializer_list<std::vector<Command>> lists) {
  std::vector<Command> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// Esc as `keyboard` sends it.
std::vector<Program> Programs(Keyboard keyboard) {
  const std::string esc = EscKey(keyboard);
  // The editor's directory list: the first entry, its directory field, F2.
  const std::string dir_list = kEnter + kEnter + kTab + kTab + kF2;
  return {
      {"phone", TAVO_PHONE_PATH, true, PhoneFiles,
       Joined({Moves(""),
               OpenAndEsc("SortMenu", "S", esc),
               // The search form: Quit is one field up from the first.
               {{"LocateForm", "", "L", kUp + kEnter},
                {"LocateFormDown", "L", kDown, kUp + kUp + kEnter},
                {"LocateFormQuit", "L" + kUp, kEnter, ""}}})},
      {"checkbook", TAVO_CHECKBOOK_PATH, false, CheckbookFiles,
       Joined({Moves(kPgUp + kPgUp),
               // The category editor asks whether to save when Esc leaves it.
               {{"Categories", "", "A", esc + "N"},
                {"CategoriesEsc", "A", esc, "N"},
                {"CategoriesNoSave", "A" + esc, "N", ""}}})},
      {"calendar",
       TAVO_CALENDAR_PATH,
       true,
       CalendarFiles,
       {{"Right", "", kRight, kLeft},
        {"Left", kRight, kLeft, ""},
        {"Down", "", kDown, kUp},
        {"Up", kDown, kUp, ""},
        {"PgDn", "", kPgDn, kPgUp},
        {"PgUp", kPgDn, kPgUp, ""},
        {"DateNotes", "", "D", ""},
        // Tomorrow's one note, the file's last: Enter looks on to the end.
        {"DateNotesLast", kRight, "D", kEnter + kLeft},
        // Yesterday's one note, the file's first: Enter after it, with no more of the date.
        {"DateNotesFirstEnter", kLeft + "D", kEnter, kRight},
        {"AllNotes", "", "A", esc},
        {"AllNotesEsc", "A", esc, ""},
        {"ListDates", "", "L", "", true}}},
      {"pageedit", TAVO_PAGEEDIT_PATH, true, PageEditorFiles,
       Joined({{{"MenuDown", "", kDown, kUp},
                {"MenuUp", kDown, kUp, ""},
                // The directory list moves by lines only.
                {"ListDown", "", kDown, kUp, false, dir_list},
                {"ListUp", kDown, kUp, "", false, dir_list}},
               {{"DirectoryList", "", kF2, esc, false, kEnter + kEnter + kTab + kTab},
                {"DirectoryListEsc", kF2, esc, "", false, kEnter + kEnter + kTab + kTab}}})},
  };
}

// The program ended, and whether the terminal's modes were right.
void EndChecked(benchmark::State& state, std::unique_ptr<PtyProgram>& running) {
  running->End();
  if (!running->Failure().empty()) state.SkipWithError(running->Failure().c_str());
  running.reset();
}

void Run(benchmark::State& state, const Program& program, const Command& command, int records,
         Keyboard keyboard) {
  tavo_test::TempDir dir;
  Settings();
  program.files(records);
  std::unique_ptr<PtyProgram> running;
  long bytes = 0;
  for (auto _ : state) {
    if (!running || command.fresh) {
      running = std::make_unique<PtyProgram>(program.path, program.token, dir.Path(), keyboard);
      if (!command.enter.empty()) {
        running->Send(command.enter);
        running->Drain(kQuiet);
      }
    }
    if (!command.before.empty()) {
      running->Send(command.before);
      running->Drain(kQuiet);
    }
    const Clock::time_point sent = Clock::now();
    running->Send(command.key);
    const long before = bytes;
    const Clock::time_point last = running->Drain(kQuiet, &bytes);
    if (bytes == before) state.SkipWithError("nothing drawn for the key");
    state.SetIterationTime(std::chrono::duration<double>(last - sent).count());
    if (!command.after.empty()) {
      running->Send(command.after);
      running->Drain(kQuiet);
    }
    if (!running->Running()) state.SkipWithError("the program ended");
    if (command.fresh) EndChecked(state, running);
  }
  if (running) EndChecked(state, running);
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / state.iterations();
}

}  // namespace

int main(int argc, char** argv) {
  // The programs must not get a signal of their own for a write to a closed pseudo-terminal.
  signal(SIGPIPE, SIG_IGN);
  static const std::vector<Program> protocol = Programs(Keyboard::kProtocol),
                                    legacy = Programs(Keyboard::kLegacy);
  for (const int records : {1000, 100000})
    for (const auto& [programs, keyboard] :
         {std::pair{&protocol, Keyboard::kProtocol}, std::pair{&legacy, Keyboard::kLegacy}})
      for (const Program& p : *programs)
        for (const Command& c : p.commands) {
          // The legacy terminal only for Esc, the one key that it sends differently.
          if (keyboard == Keyboard::kLegacy && c.key != EscKey(keyboard)) continue;
          const std::string suffix = keyboard == Keyboard::kLegacy ? "/legacy" : "";
          benchmark::RegisterBenchmark(
              ("BM_Pty/" + p.name + "/" + std::to_string(records) + "/" + c.name + suffix).c_str(),
              [&p, &c, records, keyboard](benchmark::State& state) {
                Run(state, p, c, records, keyboard);
              })
              ->Iterations(10)
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond);
        }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
