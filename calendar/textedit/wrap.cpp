// SPDX-License-Identifier: MIT
// Word wrap: text pushed on past the margin, pulled back up after deletions, whole paragraphs
// reflowed; and the list of lines that both change.
#include <algorithm>

#include "calendar/textedit/text_edit.h"
#include "calendar/textedit/text_ops.h"
#include "kit/console/text.h"

namespace calendar {
namespace {

using kit::TrimRight;
using textedit::FindBlankBack;
using textedit::LeadingBlanks;
using textedit::SentenceGap;

// Keeps lines within the margin by moving text between neighbours in the list. WrapForward pushes
// the tail of an overlong line down and follows it until a line fits; WrapBackward then fills
// short lines with words from the line below, which Fit measures. Reflow runs the two in that
// order over the non-empty lines. InsertLine and DeleteLine shift the list and keep last_line in
// step with it, so both directions rely on that field to know where the text ends.
bool BlankAmong(std::string_view text, int count) {
  return text.substr(0, static_cast<std::size_t>(std::max(count, 0))).find(' ') !=
         std::string_view::npos;
}

// A line that starts a paragraph of its own: nothing is joined to the front of it.
bool StartsOwnParagraph(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == textedit::kParagraphMark);
}

}  // namespace

bool TextEditor::Wrapping() const {
  return a_->wrap_column != 0;
}

int TextEditor::HardBreakIn(int line) const {
  if (hard_break_ < 0 || line < 1 || line > ub_) return 0;
  const std::size_t at = Line(line).find(static_cast<char>(hard_break_));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void TextEditor::WrapForward(int from) {
  EditArea& a = *a_;
  const int margin = a.wrap_column;
  int l = from;
  int n = Length(l);
  int k = HardBreakIn(l);
  // k is the position of a hard break, n the length. A line is cut for either reason, and the loop
  // then goes on with the line that received the tail.
  while (n > margin || k != 0) {
    const bool hard = k > 0 && k <= margin + 1;
    int cut = k;
    if (!hard) {
      // With margin 10, "hello brave world" has its last usable blank at 6, so the cut is 7:
      // "hello" stays and "brave world" moves. A word without a blank before the margin is split
      // at margin + 1.
      int p = FindBlankBack(margin + 1, Line(l));
      if (p == 0) p = margin + 1;
      cut = p + (p <= Length(l) ? LeadingBlanks(std::string_view(Line(l)).substr(p - 1)) : 0);
    }
    if (l + 1 > ub_) {
      a.status = kStatusOverflow;
      break;
    }
    // Only blanks stand behind the break, so nothing has to move and the next line is looked at.
    if (n < cut) {
      n = Length(++l);
      k = HardBreakIn(l);
      continue;
    }
    // The text from the cut on goes to the front of the next line, or onto a new line.
    const std::string moved = Line(l).substr(
        std::min<std::size_t>(Line(l).size(), static_cast<std::size_t>(hard ? cut : cut - 1)));
    const bool new_line = Line(l + 1).empty() || StartsOwnParagraph(Line(l + 1));
    if (new_line && a.last_line >= ub_) {
      // A new line would push the last one out of the text: the text stays where it is.
      a.status = kStatusOverflow;
      break;
    }
    ++l;
    if (new_line)
      InsertLine(l, moved);
    else
      Line(l) = moved + std::string(static_cast<std::size_t>(SentenceGap(moved)), ' ') + Line(l);
    // A cursor in the moved part goes along with it: with a blank cut at 7, column 9 becomes
    // column 3 one line down. The window scrolls just far enough to keep that line on its last
    // row.
    if (l - 1 == a.line && a.column >= cut) {
      a.column = a.column - cut + 1;
      a.left_column = a.column / a.width * a.width + 1;
      a.line = std::min(l, ub_);
      a.top_line = std::max(a.top_line, a.line - a.rows + 1);
    }
    // Shortened only now, since the moved text was copied from this line. For a hard break, cut -
    // 1 also drops the break character.
    Line(l - 1) =
        TrimRight(std::string_view(Line(l - 1)).substr(0, static_cast<std::size_t>(cut - 1)));
    redraw_ = true;
    n = Length(l);
    k = HardBreakIn(l);
  }
  // A break is left here only when the loop stopped on overflow; it is removed so that it does not
  // stay in the text.
  if (const int left = HardBreakIn(l)) Line(l).erase(static_cast<std::size_t>(left - 1), 1);
}

int TextEditor::WrapBackward(int from) {
  EditArea& a = *a_;
  int l = from;
  for (;;) {
    if (l >= a.last_line || textedit::IsBlank(Line(l))) return l;
    std::string& next = Line(l + 1);
    if (const int k = HardBreakIn(l + 1)) next.erase(static_cast<std::size_t>(k - 1), 1);
    if (StartsOwnParagraph(next)) return l;
    const int gap = SentenceGap(Line(l));
    // With a wider margin, the old one is tried first. If two or more words would have fitted even
    // there, that margin did not cause the line's end, and the lines stay apart.
    if (l == from && a.wrap_column > previous_margin_) {
      const int f = Fit(l, previous_margin_ - Length(l) - gap + 1);
      if (f > 0 && BlankAmong(next, f - 1)) return l;
    }
    const int f = Fit(l, a.wrap_column - Length(l) - gap + 1);
    if (f == 0) {
      ++l;
      continue;
    }
    // On the edited line only a single word is pulled up.
    if (l == from && a.wrap_column <= previous_margin_ && BlankAmong(next, f - 1)) return l;
    Line(l) += std::string(static_cast<std::size_t>(gap), ' ') +
               next.substr(0, static_cast<std::size_t>(f));
    next.erase(0, static_cast<std::size_t>(f));
    next.erase(0, static_cast<std::size_t>(LeadingBlanks(next)));
    redraw_ = true;
    // An emptied line is deleted and the same line tries again with its new neighbour; otherwise
    // the remainder becomes the next line to fill. After DeleteLine, next names different text and
    // must not be used.
    if (next.empty()) {
      DeleteLine(l + 1);
      if (l + 1 > a.last_line) return l;
    } else {
      ++l;
    }
  }
}

int TextEditor::Fit(int below, int room) const {
  if (room <= 0) return 0;
  const std::string& next = Line(below + 1);
  const int m = static_cast<int>(next.size());
  if (m <= room) return m;
  const auto blank = [&](int c) { return next[static_cast<std::size_t>(c - 1)] == ' '; };
  // When the text below is longer than the room, the last column counted may be the blank behind a
  // word. For "ab cd ef", room 6 gives 5 ("ab cd") and room 5 gives 2 ("ab"). 0 means that not
  // even the first word fits.
  int c = room;
  if (!blank(c)) c = FindBlankBack(c, next);
  while (c >= 1 && blank(c)) --c;
  return c;
}

void TextEditor::Reflow(int from) {
  int l = from;
  // last_line is read afresh on each pass because both wraps can change it. WrapBackward never
  // returns a line above its start, so the loop moves on.
  while (l <= a_->last_line) {
    if (!Line(l).empty()) {
      WrapForward(l);
      l = WrapBackward(l) + 1;
    } else {
      ++l;
    }
  }
}

void TextEditor::InsertLine(int at, std::string text) {
  EditArea& a = *a_;
  if (a.last_line >= at) {
    a.last_line = std::min(a.last_line + 1, ub_);
    // Runs from the bottom up so that no line is overwritten before it has moved. With ub_ lines
    // in use the last one is lost, which WrapForward rules out beforehand.
    for (int n = a.last_line; n > at; --n) Line(n) = std::move(Line(n - 1));
  } else {
    a.last_line = at;
  }
  Line(at) = std::move(text);
}

void TextEditor::DeleteLine(int at) {
  EditArea& a = *a_;
  if (at > a.last_line) return;
  for (int n = at; n < a.last_line; ++n) Line(n) = std::move(Line(n + 1));
  // The last line was moved from or is the deleted one, so it is cleared explicitly.
  Line(a.last_line).clear();
  --a.last_line;
}

}  // namespace calendar
