// SPDX-License-Identifier: MIT
#pragma once
// What the tools that run one program in a process of their own share: the programs by the
// names given on the command line, and keys by name.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "calendar/calendar.h"
#include "checkbook/checkbook.h"
#include "pageedit/program.h"
#include "pc/keys.h"
#include "phone/program.h"

namespace tavo_test {

using ProgramRun = kit::RunResult (*)(pc::Machine&, std::string);

// phone, pageedit, checkbook or calendar.
inline std::optional<ProgramRun> ProgramNamed(const std::string& name) {
  static const std::map<std::string, ProgramRun> programs{{"phone", phone::Run},
                                                          {"pageedit", pageedit::Run},
                                                          {"checkbook", checkbook::Run},
                                                          {"calendar", calendar::Run}};
  const auto found = programs.find(name);
  if (found == programs.end()) return std::nullopt;
  return found->second;
}

// One character, or a name: Esc, Enter, Tab, ShiftTab, Backspace, Up, Down, Left, Right, Home,
// End, PgUp, PgDn, Ins, Del, AltC, AltR, F1..F10, Ctrl-A..Ctrl-Z.
inline std::optional<pc::KeyCode> KeyNamed(const std::string& name) {
  using namespace pc::key;
  static const std::map<std::string, pc::KeyCode> names{{"Esc", kEsc},
                                                        {"Enter", kEnter},
                                                        {"Tab", kTab},
                                                        {"ShiftTab", kShiftTab},
                                                        {"Backspace", kBackspace},
                                                        {"Up", kUp},
                                                        {"Down", kDown},
                                                        {"Left", kLeft},
                                                        {"Right", kRight},
                                                        {"Home", kHome},
                                                        {"End", kEnd},
                                                        {"PgUp", kPgUp},
                                                        {"PgDn", kPgDn},
                                                        {"Ins", kIns},
                                                        {"Del", kDel},
                                                        {"AltC", kAltC},
                                                        {"AltR", kAltR}};
  if (const auto found = names.find(name); found != names.end()) return found->second;
  if (name.size() >= 2 && name[0] == 'F' &&
      std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10) return F(n);
  }
  if (name.size() == 6 && name.rfind("Ctrl-", 0) == 0 &&
      std::isalpha(static_cast<unsigned char>(name[5])))
    return Ctrl(name[5]);
  if (name.size() == 1) return Letter(name[0]);
  return std::nullopt;
}

}  // namespace tavo_test
