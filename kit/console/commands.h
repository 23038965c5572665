// SPDX-License-Identifier: MIT
#pragma once
// A row of commands on the screen (a key-help row, a prompt, a menu): where each one stands, what
// it shows and what a click on it stands for. One table both draws the row and hit-tests it, so
// the columns are written once.
#include <iterator>
#include <optional>
#include <string_view>

#include "pc/keys.h"

namespace kit {

class Context;

// `Action` is what a click on the label gives: a key as the keyboard BIOS hands it over (the
// default), or a program's own small enum, or a variant of both, for spots that are no key (the
// scroll arrows).
template <typename Action = pc::KeyCode>
struct Command {
  int row;     // from 1
  int column;  // from 1: the label's first cell
  std::string_view label;
  Action action;
  // Where a click counts on other cells than the label's own (0: the label's first or last
  // cell): some hot spots reach a cell past their label or start one cell into it.
  int click_first = 0;
  int click_last = 0;

  int LastColumn() const { return column + static_cast<int>(label.size()) - 1; }
  bool Covers(int at_row, int at_column) const {
    return at_row == row && at_column >= (click_first != 0 ? click_first : column) &&
           at_column <= (click_last != 0 ? click_last : LastColumn());
  }
};

// What the command under the cell (row, column from 1) stands for, if any.
template <typename Commands>
auto CommandAt(const Commands& commands, int row, int column)
    -> std::optional<decltype(std::begin(commands)->action)> {
  for (const auto& c : commands)
    if (c.Covers(row, column)) return c.action;
  return std::nullopt;
}

// The part of a label drawn in the key colour: what stands inside its first pair of brackets,
// "(D)elete", "[F1]", "<PgUp>" or "<ENTER>", else the whole label ("PgUp").
struct LabelParts {
  std::string_view before, key, after;
};
LabelParts SplitLabel(std::string_view label);

struct CommandColours {
  int label_foreground, label_background;
  int key_foreground, key_background;
};
// Draws one label at its place: the brackets and the rest in the label colour, the key part in
// the key colour.
void DrawLabel(Context& k, int row, int column, std::string_view label,
               const CommandColours& colours);

template <typename Action>
void DrawCommand(Context& k, const Command<Action>& c, const CommandColours& colours) {
  DrawLabel(k, c.row, c.column, c.label, colours);
}

template <typename Commands>
void DrawCommands(Context& k, const Commands& commands, const CommandColours& colours) {
  for (const auto& c : commands) DrawCommand(k, c, colours);
}

}  // namespace kit
