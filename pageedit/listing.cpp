// SPDX-License-Identifier: MIT
// Option 3: every entry on one screen, sorted by title on request; a sorted order is written only
// when the user says so.
#include <algorithm>

#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

constexpr std::array<std::string_view, 3> kHeader{
    "\xBA\xDA\xC4\xC4 Entry                          A=Password & Fast Load                     "
    "\xBA",
    "\xBA\xB3  \xDA\xC4\xC4 Drive      Title            Y=Password      Directory    Run File      "
    "\xBA",
    "\xBA\xC1\xC4 \xC1 \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 B=Fast Load \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4 "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBA"};
using namespace kit::glyph;
// The top border takes row 1 and the header rows 2 to 4, so 20 entries fill rows 5 to 24 and row
// 25 stays free for prompts.
constexpr int kFirstEntryRow = 5;
constexpr std::size_t kShownWidth = 20;  // of the directory and the run file
// The mask has the full field width whatever it covers, so it does not show how long the hidden
// text is.
const std::string kMasked(kShownWidth, '*');

// One entry's row, 80 columns.
std::string ListingRow(int n, const Entry& e) {
  std::string row(80, ' ');
  // Columns count from 1. Each replacement is as long as its text, so the row keeps its 80
  // characters and an empty field leaves blanks.
  const auto put = [&](int column, std::string_view text) {
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  };
  const bool masked = Protected(e);
  put(1, std::string(1, kDoubleVertical));
  put(2, std::to_string(n));
  put(4, std::string(1, kVertical));
  put(5, masked ? "*" : e.drive.substr(0, 1));
  put(6, std::string(1, kVertical));
  put(7, Cut(e.title, kTitleWidth));
  put(37, e.code.substr(0, 1));
  put(38, std::string(1, kVertical));
  put(39, masked ? kMasked : Cut(e.directory, kShownWidth));
  put(59, std::string(1, kVertical));
  put(60, masked ? kMasked : Cut(e.run_file, kShownWidth));
  put(80, std::string(1, kDoubleVertical));
  return row;
}

}  // namespace

void PageEditor::DrawListing() {
  kit::SetTextWindow(k_, 1, 25);
  Slot(kKeyNameSlot);
  kit::ClearWindow(k_);
  kit::Say(k_, 1, 1, kDoubleTopLeft + kit::Repeat(kDoubleHorizontal, 78) + kDoubleTopRight);
  for (std::size_t i = 0; i < kHeader.size(); ++i)
    kit::Say(k_, 2 + static_cast<int>(i), 1, kHeader[i]);
  Inverse();
  for (int n = 1; n <= kEntries; ++n) kit::Say(k_, kFirstEntryRow + n - 1, 1, ListingRow(n, At(n)));
}

// Each pass redraws the list, so a sort shows at once; a key other than S leaves. Without a sort
// nothing is asked or written.
void PageEditor::ListEntries() {
  bool sorted = false;
  for (;;) {
    DrawListing();
    const int letter = scheme_[kKeySlot];
    kit::SayRuns(k_, 25, 3,
                 {{"Press <"},
                  {"ANY-KEY", letter},
                  {"> to continue or ("},
                  {"S", letter},
                  {")ort this page."}});
    const std::string key = WaitUpperKey(
        {{25, 9, "<ANY-KEY>", pc::key::Letter('Q')}, {25, 34, "(S)ort", pc::key::Letter('S')}});
    if (key == "S") {
      SortEntries();
      sorted = true;
      continue;
    }
    if (sorted) SaveSortedList();
    return;
  }
}

void PageEditor::SortEntries() {
  kit::Say(k_, 25, 3, "Sorting.    Please Wait !                       ");
  // An empty string would sort ahead of every other title, so it gets a one-character title first;
  // SaveSortedList clears that again before writing.
  const auto placeholder = [](Entry& e) {
    if (e.title.empty()) e.title = std::string(1, kSortPlaceholder);
  };
  // Bubble sort by title in upper case: equal titles keep their order.
  for (int bound = kEntries, last = 1; last != 0; bound = last) {
    // Entries beyond the last swap of a pass are already in order, so its position becomes the
    // next bound. After a last swap at 7, the next pass ends by comparing 6 with 7; a pass without
    // swaps leaves 0 and ends the sort.
    last = 0;
    for (int j = 1; j < bound; ++j) {
      Entry& a = At(j);
      Entry& b = At(j + 1);
      placeholder(a);
      placeholder(b);
      if (kit::UpperAscii(a.title) > kit::UpperAscii(b.title)) {
        // Check and password must move with the title they belong to, or an entry would end up
        // under another one's password.
        std::swap(a.title, b.title);
        std::swap(a.drive, b.drive);
        std::swap(a.directory, b.directory);
        std::swap(a.run_file, b.run_file);
        std::swap(a.code, b.code);
        std::swap(a.check, b.check);
        std::swap(a.password, b.password);
        last = j;
      }
    }
  }
}

void PageEditor::SaveSortedList() {
  const int letter = scheme_[kKeySlot];
  kit::SayRuns(k_, 25, 3,
               {{"Save Sorted List ("},
                {"Y", letter},
                {"/"},
                {"N", letter},
                {")?                          "}});
  std::string key;
  // The prompt starts at column 3 with 18 characters before the Y, so Y stands at 21 and N at 23;
  // these positions must follow the text.
  while (key != "Y" && key != "N")
    key = WaitUpperKey({{25, 21, "Y", pc::key::Letter('Y')}, {25, 23, "N", pc::key::Letter('N')}});
  // Nothing is written here, and MainLoop loads the page again before the menu, which drops the
  // sorted order from memory.
  if (key == "N") return;
  for (Entry& e : entries_)
    if (e.title == std::string(1, kSortPlaceholder)) e.title.clear();
  WritePage();
}

}  // namespace pageedit
