// SPDX-License-Identifier: MIT
#include "launcher/launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace launcher {
namespace {

namespace fs = std::filesystem;

// Turns the launcher's arguments into a request, puts the files a module needs into the data
// directory and replaces the process with the module's program. Parsing touches no files, and the
// preparing functions create only what is absent, so a user's existing files stay as they are.
// PrepareDataDirectory has to run before the other two, which write into the directory without
// making it. Exec comes last because it changes the working directory and does not return on
// success.
struct Module {
  std::string_view word, program;
};
constexpr std::array<Module, 4> kModules{
    {{"phone", "TAVOPHON"}, {"edit", "TAVOEDIT"}, {"check", "KASSARIO"}, {"calendar", "TAVOCALE"}}};

// Four items, one a line; the third is the display mode.
constexpr std::string_view kColourConfig = "1\r\n1\r\nCOLOR\r\n1\r\n";
// Two items, one a line: the register file and the account title.
constexpr std::string_view kFirstAccount = "CHECKING.DAT\r\nChecking Account\r\n";

// O_EXCL makes the test for an existing file and its creation one step. A file that is already
// there counts as success, whatever it holds.
void WriteNew(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return;
    throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  }
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close stands first in the condition so that it also runs after a failed write. A short write
  // counts as a failure too.
  if (::close(fd) != 0 || !written) {
    // The reason is copied before unlink, which may set errno itself. The partial file has to go,
    // or the next run would find it and keep it as complete.
    const std::string reason = std::strerror(errno);
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
  }
}

}  // namespace

const char* const kHelp = R"(Usage: tavo phone|edit|check|calendar [--data DIR]
       tavo --help | --version

Starts one of the tavorilo modules the way the menu shell does.

  phone      TAVOPHON, the phone book and dialer
  edit       TAVOEDIT, the menu page editor
  check      KASSARIO, the checkbook register
  calendar   TAVOCALE, the calendar note pad

  --data DIR   the directory holding the modules' files (default:
               ${XDG_DATA_HOME:-~/.local/share}/tavorilo); created on first use
               with a colour CONFIG.IFO
  --help       this text
  --version    the version

Settings: ${XDG_CONFIG_HOME:-~/.config}/tavorilo/tavo.ini; see tavo(1) and the
page of each module (TAVOPHON(1), TAVOEDIT(1), KASSARIO(1), TAVOCALE(1)).
)";

Request ParseArguments(const std::vector<std::string>& args, const fs::path& default_data) {
  if (args.empty()) return Refuse{"name a module: phone, edit, check or calendar"};
  Start start{{}, default_data};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") return ShowHelp{};
    if (a == "--version") return ShowVersion{};
    if (a == "--data") {
      // Takes the next argument as the directory even if it begins with a dash. When --data is
      // repeated, the last one holds.
      if (++i == args.size()) return Refuse{"--data needs a directory"};
      start.data = args[i];
    } else if (a.starts_with("--data=")) {
      start.data = a.substr(7);
    } else if (i == 0) {
      // The module word is accepted only as the first argument: in "--data X phone" the word is
      // met at index 2 and refused as unknown.
      for (const Module& m : kModules)
        if (a == m.word) start.program = m.program;
      if (start.program.empty()) return Refuse{"unknown module: " + a};
    } else {
      return Refuse{"unknown argument: " + a};
    }
  }
  if (start.program.empty()) return Refuse{"name a module: phone, edit, check or calendar"};
  if (start.data.empty()) return Refuse{"--data needs a directory"};
  return start;
}

void PrepareDataDirectory(const fs::path& data, const std::vector<fs::path>& shipped) {
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec || !fs::is_directory(data))
    throw std::runtime_error("cannot make the data directory " + data.string() +
                             (ec ? ": " + ec.message() : ""));
  WriteNew(data / "CONFIG.IFO", kColourConfig);
  for (const fs::path& file : shipped) {
    // A shipped file that is not there is skipped silently, and a copy already in the data
    // directory is not replaced.
    if (!fs::exists(file, ec) || fs::exists(data / file.filename(), ec)) continue;
    fs::copy_file(file, data / file.filename(), ec);
    if (ec) throw std::runtime_error("cannot copy " + file.string() + ": " + ec.message());
  }
}

void PrepareAccount(const fs::path& data) {
  WriteNew(data / "MONEY.FIL", kFirstAccount);
}

std::string PrepareForPageEditor(const fs::path& data, const fs::path& tree_program) {
  WriteNew(data / "APP.DAT", "\"MENU1.DAT\"\r\n");
  std::error_code ec;
  // The list is made once; while the file exists, the tree program is not run again.
  if (fs::exists(data / "CDIRTREE.001", ec)) return {};
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot make CDIRTREE.001: ") + std::strerror(errno);
  if (pid == 0) {
    const std::string name = tree_program.filename().string();
    char arg[] = "C:CDIRTREE.001";
    char* const argv[] = {const_cast<char*>(name.c_str()), arg, nullptr};
    // Only the child changes directory, so the launcher keeps its own. If either call fails, the
    // child leaves with 127 through _exit, without running the parent's exit handlers, and the
    // parent returns the notice.
    if (::chdir(data.c_str()) == 0) ::execv(tree_program.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply taken up again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return "no CDIRTREE.001 (" + tree_program.string() + " failed): F2 lists no directories of C:";
}

std::string Exec(const fs::path& program, const fs::path& data, const std::string& token) {
  // The change comes before execv, so a relative program path would be looked up from the data
  // directory.
  if (::chdir(data.c_str()) != 0)
    return "cannot change into " + data.string() + ": " + std::strerror(errno);
  const std::string name = program.filename().string();
  char* const argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>(token.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  return "cannot start " + program.string() + ": " + std::strerror(errno);
}

}  // namespace launcher
