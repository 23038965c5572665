// SPDX-License-Identifier: MIT
#pragma once
// A rectangle of the screen as one value: its text, or its attributes drawn as letters, so a
// box or a whole screen is compared as one literal and a failure shows the grid that differs.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "host/cp437/cp437.h"
#include "host/headless/headless.h"
#include "pc/machine.h"

namespace tavo_test {

// Columns first..last (from 1) of a row, as UTF-8.
inline std::string Cells(pc::Machine& machine, int row, int first, int last) {
  const std::string cp = host::ScreenRowCp437(machine, row);
  return host::Cp437ToUtf8(
      cp.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// Rows top..bottom, columns left..right, as UTF-8, each row ended by '\n'.
inline std::string Region(pc::Machine& machine, int top, int left, int bottom, int right) {
  std::string out;
  for (int row = top; row <= bottom; ++row) out += Cells(machine, row, left, right) + "\n";
  return out;
}

// A letter standing for an attribute in an attribute map.
using AttrLegend = std::initializer_list<std::pair<char, std::uint8_t>>;

// The attributes of the rectangle, one letter a cell from the legend ('?' for an attribute it
// does not list), each row ended by '\n'.
inline std::string AttrMap(pc::Machine& machine, int top, int left, int bottom, int right,
                           AttrLegend legend) {
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const std::uint8_t attribute = host::ScreenAttr(machine, row, column);
      char letter = '?';
      for (const auto& [l, a] : legend)
        if (a == attribute) letter = l;
      out += letter;
    }
    out += '\n';
  }
  return out;
}

}  // namespace tavo_test
