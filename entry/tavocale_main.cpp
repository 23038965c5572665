// SPDX-License-Identifier: MIT
#include "calendar/calendar.h"
#include "entry/kit_module.h"

// Runs the calendar on the real terminal and returns its exit code.
int main(int argc, char** argv) {
  return host::RunKitModule(argc, argv, calendar::Run);
}
