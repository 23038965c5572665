// SPDX-License-Identifier: MIT
#include "host/commands/command_runner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>

#include "pc/dos_names.h"
#include "pc/machine.h"

// Runs another program to its end and reports how it went. Run turns the name into a path, calls
// the suspend hook, spawns the program, waits for it and calls the resume hook. A failed spawn
// takes the same way out, so the screen comes back then too, with nothing marked as started.
extern char** environ;

namespace host {
namespace {

constexpr std::string_view kTreeProgram = "TAVOTREE";

// SIGINT and SIGQUIT ignored here for the run, default in the child.
class SignalsToChild {
 public:
  SignalsToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~SignalsToChild() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  SignalsToChild(const SignalsToChild&) = delete;
  SignalsToChild& operator=(const SignalsToChild&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace

std::filesystem::path SpawnRunner::ProgramDirectory() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

std::string SpawnRunner::Resolve(const std::string& program) const {
  if (!pc::SameDosName(program, kTreeProgram)) return program;
  std::error_code ec;
  // With ec given, a directory that cannot be opened makes an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(beside_, ec))
    if (entry.is_regular_file(ec) && pc::SameDosName(entry.path().filename().string(), program))
      return entry.path().string();
  return (beside_ / "tavotree").string();  // not there: the spawn reports it
}

pc::CommandResult SpawnRunner::Run(const std::string& program,
                                   const std::vector<std::string>& args) {
  const std::string path = Resolve(program);
  std::vector<char*> argv;
  // The program sees the name it was asked for as argv[0], not the resolved path. The pointers
  // borrow from program and args, which outlive the spawn.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigemptyset(&none);
  // An ignored signal stays ignored across exec, so without this reset the child would inherit the
  // ignoring set up below.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  if (hooks_.suspend) hooks_.suspend();
  pc::CommandResult result;
  {
    // Declared before the spawn so that no Ctrl-C slips in between; the block ends it before the
    // resume hook runs.
    SignalsToChild signals;
    pid_t pid = 0;
    const bool by_path = path.find('/') != std::string::npos;
    const int error = by_path
                          ? posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ)
                          : posix_spawnp(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    if (error == 0) {
      int status = 0;
      // A signal handled here can interrupt the wait; without the retry, status would be read
      // before the child had ended.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.started = true;
      // A program killed by signal n gives 128 + n: SIGINT, 2, gives 130.
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  posix_spawnattr_destroy(&attr);
  if (hooks_.resume) hooks_.resume();
  return result;
}

void AttachCommands(pc::Machine& machine, TerminalHooks hooks) {
  machine.SetCommandRunner(std::make_unique<SpawnRunner>(std::move(hooks)));
}

}  // namespace host
