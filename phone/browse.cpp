// SPDX-License-Identifier: MIT
// The main screen's key loop: the highlight, scrolling, and the commands started from it.
#include <algorithm>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/modem/modem.h"
#include "phone/program.h"

namespace phone {

void PhoneBook::Scroll(kit::ListStep step) {
  kit::Scroll(k_, list_, step, list_.count,
              {[this] { LoadPage(); }, [this] { DrawRows(); },
               [this](int row, bool highlighted) { DrawRow(row, highlighted); }});
}

// The left button on the main screen: a list row takes the highlight and a scroll spot scrolls,
// both on the spot and asking for no command; a command label gives its key.
std::optional<pc::KeyCode> PhoneBook::ClickedCommand(int row, int column) {
  if (row >= kFirstListRow && row < kFirstListRow + kPageRows) {
    kit::MouseHide(k_);
    DrawRow(list_.current, false);
    list_.current = std::min(row - kFirstListRow + 1, list_.loaded + 1);
    DrawRow(list_.current, true);
    kit::MouseShow(k_);
    kit::WaitForRelease(k_);
    return std::nullopt;
  }
  const std::optional<MainAction> action = MainCommandAt(row, column);
  if (!action) return std::nullopt;
  if (const auto* key = std::get_if<pc::KeyCode>(&*action)) return *key;
  Scroll(std::get<kit::ListStep>(*action));
  kit::WaitForRelease(k_);
  return std::nullopt;
}

void PhoneBook::Quit() {
  Slot(kHeading);
  ClearMessageLine();
  Slot(kBottomBox);
  kit::DrawBox(k_, 23, 1, 25, 80, kit::BoxLines::kDouble);
  Slot(kWarning);
  kit::Say(k_, 24, 20, "Returning to Main Menu.  Please Wait !");
}

PhoneBook::Next PhoneBook::BrowseLoop() {
  if (kit::MousePresent(k_)) kit::MouseShow(k_);
  for (bool quit = false; !quit;) {
    Slot(kBase);
    if (kit::MousePresent(k_)) kit::MouseMoveTo(k_, last_mouse_.x_px, last_mouse_.y_px);
    kit::FlushKeys(k_);

    // Every press ends the wait, so that a click asking for no command is followed by the pass's
    // restored colour and cleared message line as a key is; the commands run with the pointer
    // showing.
    const pc::KeyCode input = kit::WaitKeyOrHotSpot(
        k_, [this](int row, int column) { return ClickedCommand(row, column); },
        {.keep_pointer = true, .on_press = kit::OnPress::kEndsWait, .last_reading = &last_mouse_});
    const char letter = kit::UpperAscii(static_cast<char>(input.ch));
    const std::uint8_t scan = input.ch == 0 ? input.scan : 0;
    const bool bottom = list_.current == list_.loaded + 1;

    if (letter == 'C') {
      if (bottom) {
        kit::Beep(k_);
      } else {
        Slot(kHeading);
        ClearMessageLine();
        kit::Say(k_, 21, 5, "Changing an existing entry:");
        ChangeEntry(list_.current, list_.top + list_.current - 1);
        DrawRow(list_.current, true);
      }
    } else if (letter == 'I') {
      InsertEntry();
    } else if (letter == 'D') {
      if (bottom) {
        kit::Beep(k_);
      } else {
        kit::MouseHide(k_);
        DeleteEntry();
      }
    } else if (letter == 'Q' || input.ch == pc::key::kEsc.ch) {
      Quit();
      quit = true;
    } else if (scan == pc::scan::kUp) {
      Scroll(kit::ListStep::kLineUp);
    } else if (scan == pc::scan::kDown) {
      Scroll(kit::ListStep::kLineDown);
    } else if (scan == pc::scan::kPgUp) {
      Scroll(kit::ListStep::kPageUp);
    } else if (scan == pc::scan::kPgDn) {
      Scroll(kit::ListStep::kPageDown);
    } else if (letter == 'L' || letter == 'P' || letter == 'S') {
      kit::WaitForRelease(k_);
      return letter == 'L' ? Next::kLocate : letter == 'P' ? Next::kPrint : Next::kSort;
    } else if (scan == pc::scan::kF1 && bottom) {
      kit::Beep(k_);
    } else if (scan == pc::scan::kF1 || scan == pc::scan::kF2) {
      k_.Files().CloseAll();
      if (scan == pc::scan::kF1) {
        DialNumber(k_, scheme_, serial_, modem_,
                   page_[static_cast<std::size_t>(list_.current - 1)].phone.View());
      } else {
        EditModemSettings(k_, scheme_, modem_);
        Plain();
      }
      OpenDirectory();
      LoadPage();
      // The dialer leaves the pointer showing, the settings box hidden: one show brings it back.
      if (scan == pc::scan::kF1) kit::MouseHide(k_);
      ShowListEnd();
      kit::MouseShow(k_);
    }
    Plain();
    ClearMessageLine();
  }
  return Next::kLeave;
}

}  // namespace phone
