// SPDX-License-Identifier: MIT
#include "checkbook/checkbook.h"
#include "entry/kit_module.h"

// Runs the checkbook on the real terminal and returns its exit code.
int main(int argc, char** argv) {
  return host::RunKitModule(argc, argv, checkbook::Run);
}
