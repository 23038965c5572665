// SPDX-License-Identifier: MIT
#pragma once
// The calendar note pad's program-wide state and its routines; each concern lives in its own
// file. The note file and the date arithmetic are in note_file.h and dates.h, the text editor in
// textedit/.
#include <initializer_list>
#include <string>
#include <string_view>

#include "calendar/colours.h"
#include "calendar/note_file.h"
#include "calendar/textedit/text_edit.h"
#include "kit/console/data_lock.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/draw/draw.h"
#include "kit/frame/frame.h"
#include "kit/mouse/mouse.h"

namespace calendar {

struct SelectedDate {
  int month = 1;
  int day = 1;
  int year = 1980;
};

// A note command waiting to run at the top of the command loop's next pass.
enum class Pending { kNone, kNew, kDate, kAll, kList };
// What the command loop asks for when it ends.
enum class Next { kLeave, kFullDraw };

class NotePad {
 public:
  NotePad(pc::Machine& machine, std::string command_line);
  kit::RunResult Run();

 private:
  // note_pad.cpp: start-up and the way out.
  bool ReadSystemDate();  // false for a date outside the years shown
  void MainLoop();

  // month_view.cpp: the frame, the month grid and the note indicator.
  void FullDraw();
  void DrawFrame();
  void DrawMonth();
  void DrawNoteIndicator(bool blinking);
  void Slot(int slot) { kit::SetColour(k_, scheme_[slot], 0); }
  void Plain() { kit::SetColour(k_, kit::kPlainText); }
  void Inverse() { kit::SetColour(k_, kit::kInverseText); }

  // command_loop.cpp: keys, hot spots and moving the selected date.
  Next CommandLoop();
  // true when the main screen needs a full draw afterwards
  bool RunPending(Pending pending);
  // A key or a click on a hot word; false for Esc.
  bool Act(pc::KeyCode key, Pending& pending);
  void MoveDate(std::uint8_t scan);

  // posting.cpp: (N)ew.
  void PostNote(const std::string& date_text);
  void DrawPostingBox(const std::string& date_text);

  // find_notes.cpp: (D)ate, (A)ll and (L)ist.
  void ShowDateNotes(const std::string& date_text);
  void BrowseAllNotes();
  void ListNoteDates();
  std::string WaitForKey();  // in the message area
  void ShowNote(std::string_view header, NoteReader& notes);

  kit::Context k_;
  kit::DataLock lock_;
  kit::ColourScheme scheme_ = kit::StandardScheme(16);
  SelectedDate date_;
  NoteDates note_dates_;
  bool today_has_note_ = false;  // the note indicator
  kit::MousePixels mouse_;       // as MouseRaw last reported it
  TextEditor editor_{k_};
  EditArea edit_area_;  // kept for the whole run, so a posting starts in the mode last used
};

}  // namespace calendar
