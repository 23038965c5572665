// SPDX-License-Identifier: MIT
// A window of a few rows over a numbered list, with the row after the last record as the
// bottom-of-file row, and the line and page steps that move it.
#pragma once
#include <functional>

namespace kit {

class Context;

// Rows from 1; current runs from 1 to loaded + 1, the bottom-of-file row.
struct ListWindow {
  int rows;         // rows the window shows
  long top = 1;     // record shown on row 1
  int loaded = 0;   // rows holding records
  int current = 1;  // row of the highlight

  // A page step keeps one record of the last page in view.
  int PageStep() const { return rows - 1; }
  long RecordAt(int row) const { return top + row - 1; }
  long CurrentRecord() const { return RecordAt(current); }
  bool OnBottomLine() const { return current > loaded; }
};

enum class ListStep { kLineUp, kLineDown, kPageUp, kPageDown };

// What a step leaves for its owner to do: refuse it with a beep, move the highlight from
// `previous` to `current`, or load the rows from the new top and draw them all.
enum class ListChange { kRefused, kHighlight, kScrolled };
struct ListMove {
  ListChange change;
  int previous;  // the highlighted row before the step
};

// One step over a list of `count` records. It moves top and current; loaded stays as the owner's
// last load left it.
ListMove Step(ListWindow& window, ListStep step, long count);

// How the window's owner shows its rows.
struct ListRows {
  std::function<void()> load;  // reads the records from the window's top, setting loaded
  std::function<void()> draw_all;
  std::function<void(int row, bool highlighted)> draw;
};
// A step carried out: a beep when it is refused, else the rows it changed drawn again.
void Scroll(Context& k, ListWindow& window, ListStep step, long count, const ListRows& rows);

}  // namespace kit
