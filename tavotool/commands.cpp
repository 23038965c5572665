// SPDX-License-Identifier: MIT
// The options that an export and an import of every kind of data share.
#include "tavotool/commands.h"

#include "tavotool/data_files.h"

namespace tavotool {

// Builds the subcommands for one kind of data and pairs them with the work to run after parsing.
// AddKind makes the parent; AddExport, AddImport and AddSync put a leaf under it, bind its options
// to the shared Common and append a Command to the list. The work runs later than this code, so
// Common must outlive the list and the parse must come between the two.
CLI::App* AddKind(CLI::App& app, const std::string& name, const std::string& description) {
  CLI::App* kind = app.add_subcommand(name, description);
  kind->require_subcommand(1);
  return kind;
}

CLI::App* AddExport(CLI::App& kind, Common& c, Commands& commands, const std::string& what,
                    std::function<void(std::ostream&)> write) {
  CLI::App* e = kind.add_subcommand(
      "export", what + " to standard output, or to -o FILE; changes no data file");
  e->add_option("-o,--output", c.output, "the file to write (replaced whole)")->type_name("FILE");
  // The default is copied into the help text here, at registration, so c.data must already hold
  // it.
  e->add_option("--data", c.data, "the data directory (default: " + c.data + ")")->type_name("DIR");
  // Captured by reference because the parse has not filled c.output yet; a copy made here would
  // miss the value of -o.
  commands.push_back({e, [&c, write = std::move(write)] {
                        WriteOutput(c.output, write);
                        return kDone;
                      }});
  return e;
}

CLI::App* AddImport(CLI::App& kind, Common& c, Commands& commands, const std::string& what,
                    const std::string& file, std::function<bool()> import) {
  CLI::App* i =
      kind.add_subcommand("import", what + "; when any of FILE is malformed, nothing is written");
  i->add_option("FILE", c.input, file)->required();
  i->add_flag("--dry-run", c.dry_run,
              "list what would be added, record by record, marking every field that is cut and "
              "every character without a code page 437 form; write nothing");
  i->add_option("--data", c.data, "the data directory (default: " + c.data + ")")->type_name("DIR");
  // The work is given no arguments, so `import` has to reach FILE and --dry-run by itself. False
  // becomes status 3, and an exception passes through to the caller.
  commands.push_back({i, [import = std::move(import)] { return import() ? kDone : kNotWhole; }});
  return i;
}

CLI::App* AddSync(
    CLI::App& kind, Common& c, Commands& commands, const std::string& what, const std::string& file,
    std::function<void(const std::filesystem::path& data, const std::filesystem::path& dir)> sync) {
  CLI::App* s = kind.add_subcommand(
      "sync", "brings " + what + " and the vdir DIR (one " + file +
                  " file per entry) to the same content: what was added, changed or deleted on "
                  "one side since the last sync is on the other one after it; an entry changed "
                  "on both sides is kept twice, ours and theirs, and reported");
  s->add_option("DIR", c.input, "the vdir, made when missing")->required();
  s->add_flag("--dry-run", c.dry_run, "list what would change on each side; change nothing");
  s->add_option("--data", c.data, "the data directory (default: " + c.data + ")")->type_name("DIR");
  commands.push_back({s, [&c, sync = std::move(sync)] {
                        // Both paths are made absolute before `sync` starts: a DosSession changes
                        // the working directory, and a relative DIR would then name another place.
                        sync(std::filesystem::absolute(c.data), std::filesystem::absolute(c.input));
                        return kDone;
                      }});
  return s;
}

}  // namespace tavotool
