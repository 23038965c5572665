// SPDX-License-Identifier: MIT
// Runs a program as a job-control shell runs a foreground job: in a process group of its own that
// owns the terminal, so that SIGTSTP really stops it (the kernel ignores stop signals in the
// orphaned group a session leader would leave). Signals sent to this process go on to the job;
// its exit status is passed back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

namespace {

volatile pid_t job = 0;

void Forward(int sig) {
  if (job > 0) kill(job, sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from here
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);
  job = child;
  for (int sig : {SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction action {};
    action.sa_handler = Forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
  }
  int status = 0;
  while (waitpid(child, &status, WUNTRACED | WCONTINUED) == child) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      return 128 + WTERMSIG(status);
    }
  }
  return 1;
}
