// The main screen's key loop: the highlight, scrolling, and the commands started from it.
#include <algorithm>
#include <cctype>
#include <mutex>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/mouse/mouse.h"
#include "phone/modem/modem.h"
#include "phone/program.h"

namespace phone {
namespace {

const std::string kUp{'\0', 72}, kDown{'\0', 80}, kPgUp{'\0', 73}, kPgDn{'\0', 81};
const std::string kF1{'\0', 59}, kF2{'\0', 60};
// A click on a scroll hot spot: handled on the spot, no command follows.
const std::string kHandled = "handled";

}  // namespace

void PhoneBook::FlushKeys() {
  pc::Machine& m = k_.Machine();
  {
    // INT 16h ring at 0040:001E: head and tail both at its start.
    std::lock_guard lock(m.InterruptLock());
    m.PokeWord(pc::bda::kKeyboardHead, 0x001E);
    m.PokeWord(pc::bda::kKeyboardTail, 0x001E);
  }
  m.DiscardTypeAhead();
}

void PhoneBook::LineUp() {
  if (list_.highlighted > 1) {
    DrawRow(list_.highlighted, false);
    --list_.highlighted;
    DrawRow(list_.highlighted, true);
  } else if (list_.top > 1) {
    --list_.top;
    LoadPage();
    DrawRows();
  } else {
    kit::Beep(k_);
  }
}

void PhoneBook::LineDown() {
  if (list_.highlighted < kPageRows) {
    if (list_.highlighted <= list_.entries) {
      DrawRow(list_.highlighted, false);
      ++list_.highlighted;
      DrawRow(list_.highlighted, true);
    } else {
      kit::Beep(k_);
    }
  } else if (list_.top + kPageRows <= list_.count + 1) {
    ++list_.top;
    LoadPage();
    DrawRows();
  } else {
    kit::Beep(k_);
  }
}

// Page steps are 12 records, so one entry stays in view.
void PhoneBook::PageUp() {
  if (list_.top > 1) {
    list_.top = std::max(list_.top - 12, 1);
    LoadPage();
    DrawRows();
  } else if (list_.highlighted > 1) {
    DrawRow(list_.highlighted, false);
    list_.highlighted = 1;
    DrawRow(list_.highlighted, true);
  } else {
    kit::Beep(k_);
  }
}

void PhoneBook::PageDown() {
  if (list_.top + kPageRows < list_.count + 2) {
    list_.top += 12;
    LoadPage();
    list_.highlighted = std::min(list_.highlighted, list_.entries + 1);
    DrawRows();
  } else if (list_.highlighted <= list_.entries) {
    DrawRow(list_.highlighted, false);
    list_.highlighted = list_.entries + 1;
    DrawRow(list_.highlighted, true);
  } else {
    kit::Beep(k_);
  }
}

// Keys as the dispatch names them; stops at a key or any mouse button down.
std::string PhoneBook::WaitForInput() {
  const bool mouse = kit::MousePresent(k_);
  for (;;) {
    std::string key = kit::PollKey(k_);
    if (mouse) {
      const kit::MousePixels r = kit::MouseRaw(k_);
      list_.mouse_x_px = r.x_px;
      list_.mouse_y_px = r.y_px;
      if (r.buttons != 0 && key.empty()) {
        failures_without_input_ = 0;
        return r.buttons == 1 ? ClickedCommand() : std::string();
      }
    }
    if (key.empty()) continue;
    failures_without_input_ = 0;
    if (key == "\x1B") return "Q";
    if (key == kF1) return "F1";
    if (key == kF2) return "F2";
    return key;
  }
}

// The left button on the main screen's hot spots.
std::string PhoneBook::ClickedCommand() {
  const auto [row, column] = kit::CellAtPixel(list_.mouse_x_px, list_.mouse_y_px);
  const auto in = [&](int first, int last) { return column >= first && column <= last; };
  if (row >= 7 && row <= 19) {
    kit::MouseHide(k_);
    DrawRow(list_.highlighted, false);
    list_.highlighted = std::min((list_.mouse_y_px - 40) / 8, list_.entries + 1);
    DrawRow(list_.highlighted, true);
    kit::MouseShow(k_);
    kit::WaitForRelease(k_);
    return kHandled;
  }
  if (row == 22) {
    if (in(37, 39)) return "F1";
    if (in(57, 60)) return "F2";
  }
  if (row != 3) return {};
  if (in(2, 7)) return "Q";
  if (in(9, 16)) return "I";
  if (in(18, 25)) return "C";
  if (in(27, 34)) return "D";
  if (in(43, 50)) return "L";
  if (in(36, 41)) return "S";
  if (in(52, 58)) return "P";
  void (PhoneBook::*scroll)() = nullptr;
  if (in(60, 61))
    scroll = &PhoneBook::LineUp;
  else if (in(63, 64))
    scroll = &PhoneBook::LineDown;
  else if (in(66, 69))
    scroll = &PhoneBook::PageUp;
  else if (in(71, 74))
    scroll = &PhoneBook::PageDown;
  if (!scroll) return {};
  (this->*scroll)();
  kit::WaitForRelease(k_);
  return kHandled;
}

void PhoneBook::Quit() {
  Slot(kHeading);
  ClearMessageLine();
  Slot(kBottomBox);
  DrawBox(23, 1, 25, 80);
  Slot(kWarning);
  Say(24, 20, "Returning to Main Menu.  Please Wait !");
  list_.quit = 1;
}

void PhoneBook::BrowseLoop() {
  if (kit::MousePresent(k_)) kit::MouseShow(k_);
  do {
    Slot(kBase);
    if (kit::MousePresent(k_)) kit::MouseMoveTo(k_, list_.mouse_x_px, list_.mouse_y_px);
    list_.print_flag = 0;
    FlushKeys();

    std::string input = WaitForInput();
    if (input == "P" || input == "p") {
      list_.print_flag = 1;
      input.assign(1, 'L');
    }
    if (input.size() == 1) input[0] = kit::UpperAscii(input[0]);
    const bool bottom = list_.highlighted == list_.entries + 1;

    if (input == "C") {
      if (bottom) {
        kit::Beep(k_);
      } else {
        Slot(kHeading);
        ClearMessageLine();
        Say(21, 5, "Changing an existing entry:");
        ChangeEntry(list_.highlighted, list_.top + list_.highlighted - 1);
        DrawRow(list_.highlighted, true);
      }
    } else if (input == "I") {
      InsertEntry();
    } else if (input == "D") {
      if (bottom) {
        kit::Beep(k_);
      } else {
        kit::MouseHide(k_);
        DeleteEntry();
      }
    } else if (input == "Q") {
      Quit();
    } else if (input == kUp) {
      LineUp();
    } else if (input == kDown) {
      LineDown();
    } else if (input == kPgUp) {
      PageUp();
    } else if (input == kPgDn) {
      PageDown();
    } else if (input == "L" || input == "S") {
      kit::WaitForRelease(k_);
      list_.quit = 0;
      list_.action = input == "L" ? kActionLocate : kActionSort;
      return;
    } else if (input == "F1" && bottom) {
      kit::Beep(k_);
    } else if (input == "F1" || input == "F2") {
      k_.Files().CloseAll();
      if (input == "F1") {
        DialNumber(k_, scheme_, serial_, modem_,
                   page_[static_cast<std::size_t>(list_.highlighted - 1)].phone.View());
      } else {
        EditModemSettings(k_, scheme_, modem_,
                          [this](int t, int l, int b, int r) { DrawBox(t, l, b, r); });
        Plain();
      }
      OpenDirectory();
      LoadPage();
      kit::MouseHide(k_);
      DrawMainScreen();
      list_.highlighted = list_.entries + 1;
      DrawRows();
      kit::MouseShow(k_);
    }
    Plain();
    ClearMessageLine();
  } while (list_.quit != 1);
}

}  // namespace phone
