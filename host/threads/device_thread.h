// SPDX-License-Identifier: MIT
#pragma once
// Threads for device work (a serial reader, a print server's calls) start with every signal
// blocked, so that SIGINT, SIGTERM and SIGHUP reach the program's own thread only: it holds them
// while a record is deleted, and a device thread taking one meanwhile would end the program in
// the middle of the delete.
#include <signal.h>

#include <thread>
#include <utility>

namespace host {

template <typename F>
std::thread StartDeviceThread(F&& body) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);  // the new thread inherits the mask
  std::thread thread(std::forward<F>(body));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace host
