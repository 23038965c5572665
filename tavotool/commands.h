// SPDX-License-Identifier: MIT
#pragma once
// tavotool's command line: each kind of data registers its subcommands and their options, and
// gives each the work it runs once the command line is parsed.
#include <CLI/CLI.hpp>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavotool {

// tavotool's exit statuses.
inline constexpr int kDone = 0, kNothingDone = 1, kUsage = 2, kNotWhole = 3;

// The options every subcommand of one kind of data shares.
struct Common {
  std::string data;
  std::string output;  // exports
  std::string input;   // imports
  bool dry_run = false;
};

// A subcommand and its work, which returns the exit status; it may throw (main reports it).
struct Command {
  CLI::App* app;
  std::function<int()> run;
};
using Commands = std::vector<Command>;

// Options that are each fine but do not go together: reported as a usage error, status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `tavotool phone`, `check` and `calendar`, in that order, each with its export and import.
void AddPhoneCommands(CLI::App& app, Common& c, Commands& commands);
void AddCheckCommands(CLI::App& app, Common& c, Commands& commands);
void AddCalendarCommands(CLI::App& app, Common& c, Commands& commands);

// `tavotool NAME`, the subcommand of one kind of data, which takes one of its own.
CLI::App* AddKind(CLI::App& app, const std::string& name, const std::string& description);

// An export (-o FILE and --data) under `kind`, whose work hands the output to `write`.
CLI::App* AddExport(CLI::App& kind, Common& c, Commands& commands, const std::string& what,
                    std::function<void(std::ostream&)> write);
// An import (FILE, --dry-run and --data) under `kind`, whose work is `import`: true when every
// record went in whole.
CLI::App* AddImport(CLI::App& kind, Common& c, Commands& commands, const std::string& what,
                    const std::string& file, std::function<bool()> import);

// A sync with the vdir DIR (--dry-run and --data) under `kind`, whose work is `sync`, given the
// data directory and the vdir as absolute paths.
CLI::App* AddSync(
    CLI::App& kind, Common& c, Commands& commands, const std::string& what, const std::string& file,
    std::function<void(const std::filesystem::path& data, const std::filesystem::path& dir)> sync);

// An option that takes one of `names` (in any case); a value that is none of them is refused in
// our words, naming the option, the value and what it takes.
template <typename T>
CLI::Option* AddChoice(CLI::App& command, const std::string& option, T& value,
                       const std::map<std::string, T>& names, const std::string& help) {
  std::string choices;
  for (const auto& [name, v] : names) choices += (choices.empty() ? "" : "|") + name;
  const auto find = [names](std::string v) -> std::optional<T> {
    for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto it = names.find(v);
    if (it == names.end()) return std::nullopt;
    return it->second;
  };
  return command
      .add_option_function<std::string>(
          option, [&value, find](const std::string& v) { value = *find(v); }, help)
      ->check(CLI::Validator(
          [find, names](std::string& v) -> std::string {
            if (find(v)) return {};
            std::string list;
            for (auto it = names.begin(); it != names.end(); ++it)
              list += (it == names.begin()            ? ""
                       : std::next(it) == names.end() ? " or "
                                                      : ", ") +
                      it->first;
            return "\"" + v + "\" is not accepted; it takes " + list;
          },
          ""))
      ->type_name(choices);
}

template <typename T>
void AddFormat(CLI::App& command, T& value, const std::map<std::string, T>& names,
               const std::string& help) {
  AddChoice(command, "--format", value, names, help);
}

}  // namespace tavotool
