// SPDX-License-Identifier: MIT
#pragma once
// A frame's changed cells as terminal bytes, for terminals that take the common ANSI sequences
// (the front-end checks their terminfo entry first): a colour change goes out as one SGR for
// foreground and background, only what changed from the cell before is sent, and nothing resets
// the attributes at the end of a frame.
#include <string>
#include <vector>

#include "host/terminal/colours.h"
#include "host/terminal/glyphs.h"

namespace host {

class CellWriter {
 public:
  struct Options {
    bool column_move = true;      // "ESC [n G" moves along a row (terminfo hpa)
    bool corner_margins = true;   // "ESC [?7l" and "ESC [?7h" switch automatic margins (rmam, smam)
    std::string acs_on, acs_off;  // into and out of the alternate character set (smacs, rmacs)
  };
  CellWriter(ColourDepth depth, Options options);

  // The terminal's cursor and attributes are no longer known (something else drew).
  void Forget();
  // One cell (row, column from 0) in the style and glyph given. `right_margin`: the terminal's
  // last column, after which the cursor's place is up to the terminal; `corner`: its
  // bottom-right cell, drawn with automatic margins off so that the screen does not scroll.
  void Put(int row, int column, const CellStyle& style, const Glyph& glyph, bool right_margin,
           bool corner);
  // The text cursor to a cell.
  void MoveTo(int row, int column);
  // What was built since the last call; the alternate character set is left off.
  std::string Take();

 private:
  struct Sgr {
    int foreground = -1, background = -1;  // terminal colours; -1 the terminal's default
    bool bold = false, blink = false, underline = false, reverse = false;
  };
  void SetStyle(const CellStyle& style);

  Options options_;
  std::vector<Sgr> pairs_;  // colours of each pair, attributes off
  std::string out_;
  bool sgr_known_ = false;
  Sgr sgr_;
  int row_ = -1, column_ = -1;  // where the terminal's cursor is; -1: not known
  bool acs_ = false;            // the alternate character set is on
};

}  // namespace host
