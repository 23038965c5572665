// SPDX-License-Identifier: MIT
#pragma once
// The terminal put back when the process is ended by a signal or crashes, where no destructor
// runs: the saved tty modes and a reset sequence, written from the signal handler with
// async-signal-safe calls only. One terminal per process can be armed.
#include <termios.h>

#include <string_view>

namespace host {

// Arms the handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crash signals. After restoring,
// the handler ends the process with the signal's usual status.
void ArmEmergencyRestore(int in_fd, int out_fd, const termios& saved, std::string_view reset);
// On SIGTSTP, writes `before_stop` (the mouse modes off, so that the shell does not get mouse
// reports while the program is stopped), lets the stop happen (through the handler curses put
// there, if any), writes `after_continue` at SIGCONT and then one to the eventfd `wake_fd`
// (-1 for none), so that a wait ends. Armed until DisarmEmergencyRestore.
void ArmStopRestore(std::string_view before_stop, std::string_view after_continue, int wake_fd);
// A keyboard mode the terminal is in from now on: `off` is written before the reset and before
// a stop, `on` after a continue. Up to 32 bytes each.
void SetKeyboardMode(std::string_view off, std::string_view on);
// Whether the process was continued after a stop since the last call: the terminal's screen
// is to be drawn again in full.
bool TakeContinued();
// Puts the previous handlers back.
void DisarmEmergencyRestore();

}  // namespace host
