// SPDX-License-Identifier: MIT
#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

// Keeps the pointer's position, limits, buttons and press counts in driver pixels. HostUpdate
// writes real mouse movement and presses into that state; Status and PressInfo hand it to the
// program and tell the machine when there was something new. Position and limit changes go through
// Clamp, and changes that can alter the drawn pointer call Touch.
MouseDriver::MouseDriver(Machine& machine) : machine_(machine) {}

int MouseDriver::CellWidth() const {
  return machine_.Video().GetMode().columns == 80 ? 8 : 16;
}

int MouseDriver::CellHeight() const {
  // Under a DOS 10 or later box with a tall EGA/VGA screen the driver counts 7 pixels a row.
  const Profile& p = machine_.GetProfile();
  // 44 rows or more count as tall; 43 rows give 42 here and keep 8 pixels.
  const bool tall = machine_.Video().Rows() - 1 > 42;
  const bool ega_or_later = p.ega || p.display_code;
  return (!p.mono_controller && ega_or_later && tall && p.dos_major >= 10) ? 7 : 8;
}

int MouseDriver::Reset() {
  if (!machine_.MouseInstalled()) return 0;
  visible_count_ = -1;
  min_x_ = 0;
  max_x_ = machine_.Video().GetMode().columns * CellWidth() - 1;
  min_y_ = 0;
  max_y_ = machine_.Video().Rows() * CellHeight() - 1;
  x_ = (max_x_ + 1) / 2;
  y_ = (max_y_ + 1) / 2;
  // Rounds down to a cell's corner: 25 rows of 8 pixels give y 100, which becomes 96.
  x_ -= x_ % CellWidth();
  y_ -= y_ % CellHeight();
  press_count_ = {};
  screen_mask_ = 0x77FF;
  cursor_mask_ = 0x7700;
  // No clamped position is negative at these limits, so the next Status counts as new and does not
  // yield.
  last_reported_ = {-1, -1, -1};
  machine_.Touch();
  return -1;
}

void MouseDriver::Show() {
  // The count stops at 0, so two Hide calls need two Show calls, but extra Show calls don't
  // accumulate.
  if (visible_count_ < 0) ++visible_count_;
  machine_.Touch();
}

void MouseDriver::Hide() {
  --visible_count_;
  machine_.Touch();
}

MouseStatus MouseDriver::Status() {
  MouseStatus s{buttons_, x_, y_};
  if (s == last_reported_) {
    machine_.Yield();
    // Read again, since input may have reached HostUpdate during the yield.
    s = {buttons_, x_, y_};
  }
  if (s != last_reported_) machine_.NoteInput();
  last_reported_ = s;
  return s;
}

void MouseDriver::SetPosition(int x_px, int y_px) {
  x_ = x_px;
  y_ = y_px;
  Clamp();
  machine_.Touch();
}

MousePresses MouseDriver::PressInfo(int button) {
  if (button < 0 || button > 2) return {buttons_, 0, 0, 0};
  MousePresses p{buttons_, press_count_[button], press_x_[button], press_y_[button]};
  if (p.count > 0) machine_.NoteInput();
  // Only the count is cleared; the last press position stays for later calls.
  press_count_[button] = 0;
  return p;
}

void MouseDriver::SetHorizontalLimits(int min_x, int max_x) {
  // Ordering the pair accepts swapped limits and keeps std::clamp's requirement that low not
  // exceed high.
  min_x_ = std::min(min_x, max_x);
  max_x_ = std::max(min_x, max_x);
  Clamp();
}

void MouseDriver::SetVerticalLimits(int min_y, int max_y) {
  min_y_ = std::min(min_y, max_y);
  max_y_ = std::max(min_y, max_y);
  Clamp();
}

void MouseDriver::SetTextPointer(int type, std::uint16_t screen_mask, std::uint16_t cursor_mask) {
  if (type != 0) return;  // only the software text pointer is drawn
  screen_mask_ = screen_mask;
  cursor_mask_ = cursor_mask;
  machine_.Touch();
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::HostUpdate(int x_px, int y_px, int buttons) {
  // A position the program set holds until the real mouse moves again: a button change
  // reported where the mouse already was does not take the pointer back.
  if (x_px != host_x_ || y_px != host_y_) {
    host_x_ = x_px;
    host_y_ = y_px;
    x_ = x_px;
    y_ = y_px;
    Clamp();
  }
  for (int b = 0; b < 3; ++b) {
    const int bit = 1 << b;
    // Only a newly set bit counts: going from 1 to 3 adds one right press and none for the held
    // left button.
    if ((buttons & bit) && !(buttons_ & bit)) {
      ++press_count_[b];
      press_x_[b] = x_;
      press_y_[b] = y_;
    }
  }
  buttons_ = buttons;
  machine_.Touch();
}

}  // namespace pc
