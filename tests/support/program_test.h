// SPDX-License-Identifier: MIT
#pragma once
// The base of the programs' fixtures: a headless machine in a fresh current directory, a
// scripted user whose every step waits until the program settled, and the screen read back as
// cells, rows, regions and attribute maps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless.h"
#include "pc/machine.h"
#include "tests/support/screen_grid.h"
#include "tests/support/script.h"
#include "tests/support/temp_dir.h"

namespace tavo_test {

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(bool mouse) : machine_(frontend, WithMouse(mouse)) {}

  // Each step after the program settled from the one before: a command drops whatever was typed
  // ahead, and a click reaches the screen the keys before it opened.
  static constexpr std::chrono::milliseconds kSettle = tavo_test::kSettle;
  void Keys(std::initializer_list<pc::KeyCode> keys) { Keys(std::vector<pc::KeyCode>(keys)); }
  void Keys(const std::vector<pc::KeyCode>& keys) { SettledKeys(frontend, keys); }
  void Text(std::string_view text) { SettledText(frontend, text); }
  void Click(int row, int column, int buttons = 1) {
    frontend.Click(row, column, buttons).Wait(kSettle);
  }

  std::string Row(int row) { return host::ScreenRow(machine_, row); }
  // Columns first..last (from 1) of a row, as UTF-8.
  std::string Cells(int row, int first, int last) {
    return tavo_test::Cells(machine_, row, first, last);
  }
  std::string Region(int top, int left, int bottom, int right) {
    return tavo_test::Region(machine_, top, left, bottom, right);
  }
  std::uint8_t Attr(int row, int column) { return host::ScreenAttr(machine_, row, column); }
  std::string AttrMap(int top, int left, int bottom, int right, AttrLegend legend) {
    return tavo_test::AttrMap(machine_, top, left, bottom, right, legend);
  }
  // The attribute of every cell from `first` to `last` is `attribute`.
  bool AttrRun(int row, int first, int last, std::uint8_t attribute) {
    for (int c = first; c <= last; ++c)
      if (Attr(row, c) != attribute) return false;
    return true;
  }

  TempDir dir;
  host::Headless frontend;
  pc::Machine machine_;
};

}  // namespace tavo_test
