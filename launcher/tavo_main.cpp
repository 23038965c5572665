// SPDX-License-Identifier: MIT
// tavo: the module launcher. Where the programs and the shipped files lie is fixed by the build
// relative to this executable, so an installed tavo uses the installed programs.
#include <iostream>
#include <variant>

#include "host/commands/command_runner.h"
#include "host/cp437/terminal_text.h"
#include "host/places/places.h"
#include "launcher/launch.h"
#include "tavo_version.h"

#ifndef TAVO_LAUNCH_TOKEN
#error "TAVO_LAUNCH_TOKEN must be set by the build"
#endif

int main(int argc, char** argv) {
  const launcher::Request request =
      launcher::ParseArguments({argv + 1, argv + argc}, host::DefaultDataDirectory());
  if (std::holds_alternative<launcher::ShowHelp>(request)) {
    std::cout << launcher::kHelp;
    return 0;
  }
  if (std::holds_alternative<launcher::ShowVersion>(request)) {
    std::cout << "tavo " << TAVO_VERSION << "\n";
    return 0;
  }
  if (const auto* refused = std::get_if<launcher::Refuse>(&request)) {
    std::cerr << "tavo: " << host::EscapeForTerminal(refused->message) << "\nTry 'tavo --help'.\n";
    return 2;
  }
  const auto& start = std::get<launcher::Start>(request);
  const std::filesystem::path here = host::SpawnRunner::ProgramDirectory();
  try {
    launcher::PrepareDataDirectory(
        start.data, {(here / TAVO_SHARED_FILES / "CATEGORY.IFO").lexically_normal()});
    if (start.program == "KASSARIO") launcher::PrepareAccount(start.data);
    if (start.program == "TAVOEDIT") {
      if (!std::filesystem::exists(start.data / "CDIRTREE.001"))
        std::cerr << "tavo: listing the directories of C: into CDIRTREE.001\n";
      const std::string notice = launcher::PrepareForPageEditor(
          start.data, (here / TAVO_PROGRAMS / "tavotree").lexically_normal());
      if (!notice.empty()) std::cerr << "tavo: " << host::EscapeForTerminal(notice) << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "tavo: " << host::EscapeForTerminal(e.what()) << "\n";
    return 1;
  }
  // Exec returns only when the program could not be started; its answer is then the reason.
  const std::string failure = launcher::Exec(
      (here / TAVO_PROGRAMS / start.program).lexically_normal(), start.data, TAVO_LAUNCH_TOKEN);
  std::cerr << "tavo: " << host::EscapeForTerminal(failure) << "\n";
  return 1;
}
