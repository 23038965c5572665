// SPDX-License-Identifier: MIT
// The line and page steps of a list window.
#include "kit/list/list_window.h"

#include <algorithm>

#include "kit/console/system.h"

namespace kit {
namespace {

// Rows a load from `top` fills.
int Loadable(const ListWindow& w, long count) {
  // With 10 records and 8 rows, top 5 gives 6; a top one past the last record gives 0.
  return static_cast<int>(std::clamp(count - w.top + 1, 0L, static_cast<long>(w.rows)));
}

ListChange LineUp(ListWindow& w) {
  // The highlight climbs first; only from row 1 does the window itself move, and the highlight
  // then stays on row 1.
  if (w.current > 1) {
    --w.current;
    return ListChange::kHighlight;
  }
  if (w.top > 1) {
    --w.top;
    return ListChange::kScrolled;
  }
  return ListChange::kRefused;
}

ListChange LineDown(ListWindow& w, long count) {
  if (w.current < w.rows) {
    // Relies on `loaded` from the owner's last load, so a step taken before loading would judge
    // the wrong row.
    if (w.OnBottomLine()) return ListChange::kRefused;
    ++w.current;
    return ListChange::kHighlight;
  }
  // Lets the window move until its last row is the bottom-of-file row: with 20 records and 8 rows
  // the last move is from top 13 to 14, where row 8 stands for 21.
  if (w.top + w.rows <= count + 1) {
    ++w.top;
    return ListChange::kScrolled;
  }
  return ListChange::kRefused;
}

ListChange PageUp(ListWindow& w) {
  if (w.top > 1) {
    // With 8 rows a page is 7 records, so top 5 would give -2 and is held at 1.
    w.top = std::max(w.top - w.PageStep(), 1L);
    return ListChange::kScrolled;
  }
  if (w.current > 1) {
    w.current = 1;
    return ListChange::kHighlight;
  }
  return ListChange::kRefused;
}

ListChange PageDown(ListWindow& w, long count) {
  if (w.top + w.rows < count + 2) {
    w.top += w.PageStep();
    // `loaded` still describes the old page, so the limit is worked out from the new top. With 20
    // records and 8 rows, top 13 becomes 20, one record loads, and the highlight may be on row 2
    // at most.
    w.current = std::min(w.current, Loadable(w, count) + 1);
    return ListChange::kScrolled;
  }
  if (!w.OnBottomLine()) {
    // Here the records end before the window's last row, so loaded + 1 is still a row of the
    // window.
    w.current = w.loaded + 1;
    return ListChange::kHighlight;
  }
  return ListChange::kRefused;
}

}  // namespace

ListMove Step(ListWindow& window, ListStep step, long count) {
  const int previous = window.current;
  switch (step) {
    case ListStep::kLineUp:
      return {LineUp(window), previous};
    case ListStep::kLineDown:
      return {LineDown(window, count), previous};
    case ListStep::kPageUp:
      return {PageUp(window), previous};
    case ListStep::kPageDown:
      return {PageDown(window, count), previous};
  }
  return {ListChange::kRefused, previous};
}

void Scroll(Context& k, ListWindow& window, ListStep step, long count, const ListRows& rows) {
  const ListMove move = Step(window, step, count);
  switch (move.change) {
    case ListChange::kRefused:
      Beep(k);
      break;
    case ListChange::kHighlight:
      rows.draw(move.previous, false);
      rows.draw(window.current, true);
      break;
    case ListChange::kScrolled:
      // The load must come first: it sets `loaded`, which tells the drawing which rows hold
      // records.
      rows.load();
      rows.draw_all();
      break;
  }
}

}  // namespace kit
