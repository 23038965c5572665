// SPDX-License-Identifier: MIT
#include "kit/list/list_window.h"

#include <gtest/gtest.h>

namespace {

using kit::ListChange;
using kit::ListStep;

// top is the record shown in row 1, and current is the highlighted row, counted from 1. The
// highlight may also stand on the end row just below the last record, so with 3 records loaded it
// can reach row 4.
struct StepCase {
  const char* what;
  ListStep step;
  long count;
  long top;
  int loaded;
  int current;
  ListChange change;
  long top_after;
  int current_after;
};

// A 13-row window, as the phone book and the register show, with page steps of 12.
TEST(ListWindow, StepsStopAtTheEndsAndKeepOneRecordInView) {
  // Page down from top 1 goes to 13, so one record stays in view. With 20 records that page holds
  // 13 to 20 in eight rows and the end row is the ninth, which pulls the highlight from 13 to 9.
  // Page up from 5 would pass the start and stops at 1.
  const StepCase cases[] = {
      {"up at the first record", ListStep::kLineUp, 20, 1, 13, 1, ListChange::kRefused, 1, 1},
      {"up from row 1 scrolls", ListStep::kLineUp, 20, 5, 13, 1, ListChange::kScrolled, 4, 1},
      {"up moves the highlight", ListStep::kLineUp, 20, 5, 13, 6, ListChange::kHighlight, 5, 5},
      {"down from bottom of file", ListStep::kLineDown, 3, 1, 3, 4, ListChange::kRefused, 1, 4},
      {"down onto bottom of file", ListStep::kLineDown, 3, 1, 3, 3, ListChange::kHighlight, 1, 4},
      {"down brings in the end row", ListStep::kLineDown, 13, 1, 13, 13, ListChange::kScrolled, 2,
       13},
      {"down past the end row", ListStep::kLineDown, 13, 2, 12, 13, ListChange::kRefused, 2, 13},
      {"page up stops at 1", ListStep::kPageUp, 40, 5, 13, 7, ListChange::kScrolled, 1, 7},
      {"page up at the top", ListStep::kPageUp, 40, 1, 13, 7, ListChange::kHighlight, 1, 1},
      {"page up refused", ListStep::kPageUp, 40, 1, 13, 1, ListChange::kRefused, 1, 1},
      {"page down keeps a record", ListStep::kPageDown, 40, 1, 13, 5, ListChange::kScrolled, 13, 5},
      {"page down onto a short page", ListStep::kPageDown, 20, 1, 13, 13, ListChange::kScrolled, 13,
       9},
      {"page down to bottom of file", ListStep::kPageDown, 12, 1, 12, 3, ListChange::kHighlight, 1,
       13},
      {"page down refused", ListStep::kPageDown, 12, 1, 12, 13, ListChange::kRefused, 1, 13},
  };
  for (const StepCase& c : cases) {
    kit::ListWindow w{13, c.top, c.loaded, c.current};
    const kit::ListMove move = kit::Step(w, c.step, c.count);
    EXPECT_EQ(move.change, c.change) << c.what;
    // The old row is reported even for a refused step.
    EXPECT_EQ(move.previous, c.current) << c.what;
    EXPECT_EQ(w.top, c.top_after) << c.what;
    EXPECT_EQ(w.current, c.current_after) << c.what;
    // Step leaves loaded alone even when it scrolls, so it still describes the page before the
    // move: 13 in the short page case, where only eight records remain.
    EXPECT_EQ(w.loaded, c.loaded) << c.what;
  }
}

}  // namespace
