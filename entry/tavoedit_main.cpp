// SPDX-License-Identifier: MIT
#include "entry/kit_module.h"
#include "pageedit/program.h"

// Runs the page editor on the real terminal and returns its exit code.
int main(int argc, char** argv) {
  return host::RunKitModule(argc, argv, pageedit::Run);
}
