// SPDX-License-Identifier: MIT
// (N)ew: a note of up to five lines typed into a box with the text editor, then saved on the
// selected date when the user says so.
#include <vector>

#include "calendar/note_file.h"
#include "calendar/program.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"

namespace calendar {
namespace {

constexpr int kEditRow = 18, kEditColumn = 3, kEditWidth = 76;
constexpr int kHelpRow = 24;
constexpr int kEditAttribute = 0x70;

}  // namespace

void NotePad::DrawPostingBox(const std::string& date_text) {
  kit::Locate(k_, 16, 4);
  kit::PutRuns(k_, {{"Posting a note for "},
                    {date_text, scheme_[kHighlight]},
                    {"         Blank lines will be ignored."}});
  kit::PutLine(k_);
  Slot(kBox);
  kit::DrawBox(k_, 17, 1, kEditRow + kNoteLines, 80, kit::BoxLines::kDouble);
  kit::Locate(k_, kHelpRow, 15);
  kit::PutRuns(
      k_,
      {{"Enter up to five lines.  Press ("}, {"ESC", scheme_[kEmphasis]}, {") when finished."}});
  kit::PutLine(k_);
}

void NotePad::PostNote(const std::string& date_text) {
  std::vector<std::string> lines(kNoteLines + 1);
  edit_area_.rows = kNoteLines;
  edit_area_.width = kEditWidth;
  edit_area_.wrap_column = 75;
  edit_area_.tab_width = 4;
  edit_area_.colour = kEditAttribute;
  kit::MouseInit(k_);
  kit::MouseCursorInverted(k_);
  DrawPostingBox(date_text);
  kit::MouseShow(k_);

  // Polled: the editor hands back each key before acting on it, so Esc never reaches it.
  kit::Locate(k_, kEditRow, kEditColumn);
  std::string key;
  EditAction action = EditAction::kStart;
  do editor_.EditText(lines, key, action, edit_area_);
  while (key != "\x1B");

  kit::Locate(k_, {}, {}, 0);
  Inverse();
  for (int n = 1; n <= kNoteLines; ++n) {
    // Cut to the box, so a line the wrap could not move on neither spills nor scrolls.
    kit::Locate(k_, kEditRow + n - 1, kEditColumn);
    kit::PutLine(k_, std::string_view(lines[static_cast<std::size_t>(n)]).substr(0, kEditWidth));
  }
  Plain();
  kit::Say(k_, kHelpRow, 4, kit::Repeat(' ', 75));

  if (edit_area_.last_line > 0) {
    kit::Locate(k_, kHelpRow, 34);
    kit::PutRuns(
        k_, {{"Save ("}, {"Y", scheme_[kEmphasis]}, {"/"}, {"N", scheme_[kEmphasis]}, {") ?"}});
    std::string answer;
    while (answer != "Y" && answer != "N") answer = kit::UpperAscii(kit::WaitKey(k_));
    if (answer == "Y") AppendNote(k_, date_text, std::span(lines).subspan(1));
  }
  edit_area_.changed = edit_area_.column = edit_area_.line = 0;
}

}  // namespace calendar
