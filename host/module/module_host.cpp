// SPDX-License-Identifier: MIT
#include "host/module/module_host.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "host/cp437/terminal_text.h"
#include "host/module/devices.h"
#include "host/module/machine_settings.h"
#include "host/serial/attach_serial.h"
#include "host/settings/history_settings.h"
#include "host/settings/screen_position.h"
#include "host/settings/settings.h"
#include "host/terminal/terminal.h"

namespace host {
namespace {

constexpr int kSetupFailed = 2;
constexpr int kProgramFailed = 1;

// Large buffers (a directory being sorted, a block of records) go back to the system when they
// are freed, so a module is as small after a command as after its start. Left alone, glibc
// raises its threshold after the first such buffer and keeps the later ones in the heap.
void ReturnLargeBuffers() {
#ifdef M_MMAP_THRESHOLD
  constexpr int kLargeBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBytes);
  mallopt(M_TRIM_THRESHOLD, kLargeBytes);
#endif
}

// Through stdio rather than iostreams, whose start-up would make a module's memory larger. A
// file name or a setting in the report may carry control characters: they go out escaped.
void Complain(const std::string& name, std::string_view what) {
  const std::string line = EscapeForTerminal(name + ": " + std::string(what)) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string ProgramName(int argc, char** argv) {
  return argc > 0 ? argv[0] : "tavo";
}

// The text a program leaves on its screen when it ends, as lines without trailing blanks, up to
// the last one that is not empty. On the PC it stayed in view once the program had ended (a
// refusal text, the checkbook's last screen); here the terminal's own screen comes back, so it
// is printed there.
std::string ScreenLeftBehind(pc::Machine& machine, const Terminal& terminal) {
  const pc::ScreenView v = machine.View();
  std::string text, pending;
  for (int r = 0; r < v.rows; ++r) {
    std::string row;
    for (int c = 0; c < v.columns; ++c) row += static_cast<char>(v.cells[(r * v.columns + c) * 2]);
    const std::size_t end = row.find_last_not_of(std::string_view("\0 ", 2));
    row.resize(end == std::string::npos ? 0 : end + 1);
    pending += terminal.InCharset(row) + "\n";
    if (!row.empty()) {
      text += pending;
      pending.clear();
    }
  }
  return text;
}

}  // namespace

std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

int RunModule(int argc, char** argv, const ModuleProgram& program) {
  ReturnLargeBuffers();
  const std::string name = ProgramName(argc, argv);
  // Every setting is checked before the terminal is touched.
  Settings settings;
  pc::MachineOptions options;
  pc::HistoryLimits history;
  ScreenPosition position{};
  DeviceSetup devices;
  try {
    settings = Settings::Load();
    options = MachineOptionsFrom(settings);
    history = HistoryLimitsFrom(settings);
    position = ScreenPositionFrom(settings);
    devices = SetUpDevices(settings);
  } catch (const std::exception& e) {
    Complain(name, e.what());
    return kSetupFailed;
  }
  std::optional<Terminal> terminal;
  try {
    terminal.emplace(STDIN_FILENO, STDOUT_FILENO, position);
  } catch (const std::exception& e) {
    Complain(name, e.what());
    return kSetupFailed;
  }
  ModuleOutcome outcome{0, {}};
  std::string left_behind;
  try {
    pc::Machine machine(*terminal, options);
    machine.SetHistoryLimits(history);
    AttachDevices(machine, settings, std::move(devices),
                  {[&] { terminal->Suspend(); }, [&] { terminal->Resume(); }});
    outcome = program(machine, JoinCommandLine(argc, argv));
    terminal->Present(machine);  // what the program wrote last shows before the screen goes
    left_behind = ScreenLeftBehind(machine, *terminal);
  } catch (const std::exception& e) {
    outcome = {kProgramFailed, e.what()};
  }
  terminal->Restore();
  std::fwrite(left_behind.data(), 1, left_behind.size(), stdout);
  std::fflush(stdout);
  if (!outcome.report.empty()) Complain(name, outcome.report);
  return outcome.exit_code;
}

}  // namespace host
