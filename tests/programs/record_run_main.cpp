// SPDX-License-Identifier: MIT
// A whole scripted run of one program, written out as text: every screen the program showed at
// a wait (characters, attributes, cursor, pointer), the beeps, the printer's bytes, and at the
// end every file of the current directory. Two runs of the same script diff cleanly, so a change
// meant to keep behaviour can be checked against a run recorded before it:
//   tavo_record_run PROGRAM [--mono] [--no-mouse] [--adapter=NAME] STEP... > ../run.txt
// PROGRAM is phone, pageedit, checkbook or calendar; NAME a machine profile (vga by default,
// hercules, mda, cga...). A STEP is one character, a key name (Esc,
// Enter, Tab, ShiftTab, Backspace, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, AltC,
// AltR, F1..F10, Ctrl-A..Ctrl-Z), text:WORDS (typed a character a step), click:ROW,COLUMN,
// press:ROW,COLUMN (either with ,BUTTONS after it, 1 left by default, 2 right, 4 middle), release,
// or wait:MS.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "kit/files/journal.h"
#include "pc/profile.h"
#include "tests/programs/program_steps.h"
#include "tests/support/capture_printer.h"
#include "tests/support/script.h"

namespace {

// Writes down what the front-end would show, each time it changed since the last wait.
class Recorder : public host::Headless {
 public:
  explicit Recorder(std::ostream& out) : out_(out) {}
  void Idle(pc::Machine& machine, std::optional<std::chrono::milliseconds> until) override {
    Note(machine);
    Headless::Idle(machine, until);
  }
  void Note(pc::Machine& machine) {
    const std::string shown = Describe(machine);
    if (shown != last_) out_ << "--- screen " << ++screens_ << '\n' << shown;
    last_ = shown;
  }

 private:
  std::string Describe(pc::Machine& machine) {
    const pc::ScreenView v = machine.View();
    std::ostringstream s;
    for (int row = 1; row <= v.rows; ++row) s << host::ScreenRow(machine, row) << '\n';
    for (int row = 1; row <= v.rows; ++row) {
      for (int column = 1; column <= v.columns; ++column) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", host::ScreenAttr(machine, row, column));
        s << hex;
      }
      s << '\n';
    }
    s << "cursor " << (v.cursor_visible ? "on " : "off ") << int(v.cursor.row) << ','
      << int(v.cursor.column) << " shape " << int(v.cursor_shape.start) << ','
      << int(v.cursor_shape.end) << "; pointer " << (v.pointer_visible ? "on " : "off ")
      << v.pointer_row << ',' << v.pointer_column << "; beeps " << Beeps() << '\n';
    return s.str();
  }

  std::ostream& out_;
  std::string last_;
  int screens_ = 0;
};

bool Cell(const std::string& text, int& row, int& column, int& buttons) {
  buttons = 1;
  return std::sscanf(text.c_str(), "%d,%d,%d", &row, &column, &buttons) >= 2;
}

// Queues one step; false for a step it does not know.
bool AddStep(Recorder& user, const std::string& step) {
  int row = 0, column = 0, buttons = 1;
  if (step.rfind("text:", 0) == 0) {
    tavo_test::SettledText(user, step.substr(5));
  } else if (step.rfind("click:", 0) == 0 && Cell(step.substr(6), row, column, buttons)) {
    user.Click(row, column, buttons).Wait(tavo_test::kSettle);
  } else if (step.rfind("press:", 0) == 0 && Cell(step.substr(6), row, column, buttons)) {
    user.Press(row, column, buttons).Wait(tavo_test::kSettle);
  } else if (step == "release") {
    user.Release().Wait(tavo_test::kSettle);
  } else if (step.rfind("wait:", 0) == 0) {
    user.Wait(std::chrono::milliseconds(std::stoi(step.substr(5))));
  } else if (const auto key = tavo_test::KeyNamed(step)) {
    user.Key(*key).Wait(tavo_test::kSettle);
  } else {
    return false;
  }
  return true;
}

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    text += hex;
  }
  return text;
}

void WriteFiles(std::ostream& out) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    // A lock holds the pid of the run, which differs every time.
    if (entry.is_regular_file() && entry.path().extension() != ".lock")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    // A journal's entries without their times, which differ every run.
    if (path.extension() == ".journal") {
      out << "--- journal " << path.generic_string() << '\n';
      std::vector<std::string> entries;
      (void)kit::ReadJournalNewestFirst(path, [&](const kit::JournalEntry& e, std::uint64_t) {
        entries.push_back(e.program + ' ' + e.operation + " at " + std::to_string(e.place) + ": " +
                          Hex(e.before) + " > " + Hex(e.after) + '\n');
        return true;
      });
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) out << *it;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    out << "--- file " << path.generic_string() << ' ' << bytes.size() << " bytes\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
      out << hex << ((i % 32 == 31 || i + 1 == bytes.size()) ? "\n" : "");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto program = argc > 1 ? tavo_test::ProgramNamed(argv[1]) : std::nullopt;
  if (!program) {
    std::fprintf(stderr,
                 "usage: tavo_record_run phone|pageedit|checkbook|calendar"
                 " [--mono] [--no-mouse] [--adapter=NAME] STEP...\n");
    return 2;
  }
  std::ostringstream out;
  Recorder user(out);
  bool mono = false, mouse = true;
  const pc::Profile* profile = &pc::DefaultProfile();
  for (int i = 2; i < argc; ++i) {
    const std::string step = argv[i];
    if (step == "--mono") {
      mono = true;
    } else if (step == "--no-mouse") {
      mouse = false;
    } else if (step.rfind("--adapter=", 0) == 0) {
      profile = pc::FindProfile(step.substr(10));
      if (profile == nullptr) {
        std::fprintf(stderr, "tavo_record_run: no adapter '%s'\n", step.c_str() + 10);
        return 2;
      }
    } else if (!AddStep(user, step)) {
      std::fprintf(stderr, "tavo_record_run: unknown step '%s'\n", step.c_str());
      return 2;
    }
  }
  if (!std::filesystem::exists("CONFIG.IFO")) tavo_test::WriteConfig(mono);
  pc::MachineOptions options = tavo_test::WithMouse(mouse);
  options.profile = *profile;
  pc::Machine machine(user, options);
  std::string printed;
  machine.Printer().SetSink(std::make_unique<tavo_test::CapturePrinter>(printed));
  int status = 0;
  try {
    const kit::RunResult r = (*program)(machine, TAVO_LAUNCH_TOKEN);
    user.Note(machine);
    out << "--- exit " << r.exit_code << ' ' << r.report << '\n';
    status = r.exit_code;
  } catch (const host::ScriptExhausted&) {
    user.Note(machine);
    out << "--- the script ran out\n";
  }
  out << "--- printed " << printed.size() << " bytes\n" << printed << '\n';
  WriteFiles(out);
  std::fwrite(out.str().data(), 1, out.str().size(), stdout);
  return status;
}
