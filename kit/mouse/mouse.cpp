// SPDX-License-Identifier: MIT
#include "kit/mouse/mouse.h"

#include "kit/console/keyboard.h"
#include "kit/context/context.h"
#include "kit/mouse/adapter.h"

namespace kit {

// Wraps the mouse driver for text programs: positions and buttons come in as driver pixels and go
// out as text cells from 1, and presses can stand in for keys. MouseInit must run first, because
// the byte it sets in the Context is the test that guards the driver calls of the other routines.
// Cell results also depend on the cell size that VideoMetrics stores there. WaitKeyOrHotSpot joins
// these parts, polling the keyboard and then the mouse until one of them gives a key code.
bool MousePresent(const Context& k) {
  return k.mouse_present != 0;
}

int MouseInit(Context& k) {
  pc::Machine& m = k.Machine();
  int present = 0;
  // The vector is looked at first because calling a driver through an empty interrupt vector would
  // run whatever lies at address 0.
  if (m.PeekWord(pc::ivt::Vector(pc::vec::kMouse)) != 0) present = m.Mouse().Reset();
  // Only the low byte is kept, so an answer of -1 is stored as 255, which still counts as present.
  k.mouse_present = static_cast<std::uint8_t>(present & 0xFF);
  return present;
}

void MouseShow(Context& k) {
  if (MousePresent(k)) k.Machine().Mouse().Show();
}

void MouseHide(Context& k) {
  if (MousePresent(k)) k.Machine().Mouse().Hide();
}

MousePixels MouseRaw(Context& k) {
  if (!MousePresent(k)) return {};
  const pc::MouseStatus s = k.Machine().Mouse().Status();
  return {s.x, s.y, s.buttons & 7};
}

MouseCell MouseState(Context& k) {
  if (!MousePresent(k)) return {};
  // Refreshed on each call so that a mode change since the last one cannot leave an old cell size
  // in use.
  VideoMetrics(k);
  const pc::MouseStatus s = k.Machine().Mouse().Status();
  return CellOfPixels(k, {s.x, s.y, s.buttons & 7});
}

MouseCell CellOfPixels(const Context& k, const MousePixels& at) {
  // The cell size must already be set, since a height or width of 0 would divide by zero. At width
  // 8, pixel 639 is column 80; at width 16 it is column 40.
  return {at.y_px / k.cell.height + 1, at.x_px / k.cell.width + 1, at.buttons};
}

MousePressCount MousePresses(Context& k, int button) {
  if (!MousePresent(k)) return {};
  // The driver counts buttons from 0, so the caller's 1 for left becomes 0.
  const pc::MousePresses p = k.Machine().Mouse().PressInfo(button - 1);
  return {p.buttons & 7, p.count, p.x, p.y};
}

void MouseMoveTo(Context& k, int x_px, int y_px) {
  if (MousePresent(k)) k.Machine().Mouse().SetPosition(x_px, y_px);
}

void WaitForRelease(Context& k) {
  // Without a driver MouseRaw reports no buttons, so the loop ends at once.
  while (MouseRaw(k).buttons != 0) {
  }
}

void MouseLimits(Context& k, int top, int left, int bottom, int right) {
  if (!MousePresent(k)) return;
  pc::Machine& m = k.Machine();
  const int width = ColumnWidth(k);
  // The limits are the left edges of the outer cells: at width 8, column 80 gives 632.
  m.Mouse().SetHorizontalLimits((left - 1) * width, (right - 1) * width);
  const int height = CellHeight(k);
  m.Mouse().SetVerticalLimits((top - 1) * height, (bottom - 1) * height);
}

void MouseCursor(Context& k, int foreground_spec, int background_spec) {
  if (!MousePresent(k)) return;
  // The driver ANDs the cell with `screen`, then XORs it with `cursor`. These starting masks keep
  // the character and clear the attribute; the branches add the attribute bits to keep, flip or
  // set. Inverting both parts gives 77FFh and 7700h, which turn attribute 07h into 70h.
  std::uint16_t screen = 0x00FF, cursor = 0x0000;
  if (foreground_spec == kPointerKeeps) {
    screen |= 0x0F00;
  } else if (foreground_spec == kPointerInverts) {
    screen |= 0x0700;
    cursor |= 0x0700;
  } else {
    cursor |= static_cast<std::uint16_t>((foreground_spec & 0xFF) << 8);
  }
  if (background_spec == kPointerKeeps) {
    screen |= 0xF000;
  } else if (background_spec == kPointerInverts) {
    screen |= 0x7000;
    cursor |= 0x7000;
  } else {
    // Three bits only, so a background value cannot reach the top attribute bit, which is blink or
    // bright background.
    cursor |= static_cast<std::uint16_t>((background_spec & 7) << 12);
  }
  k.Machine().Mouse().SetTextPointer(0, screen, cursor);
}

void MouseCursorInverted(Context& k) {
  MouseCursor(k, kPointerInverts, kPointerInverts);
}

namespace {

// One look for WaitKeyOrHotSpot: a key, or what a press gave; nothing to go on waiting.
std::optional<pc::KeyCode> LookOnce(Context& k, const HotSpots& hot_spots,
                                    const WaitOptions& options) {
  const std::optional<pc::KeyCode> key = PollKeyCode(k);
  // A waiting key normally skips the mouse; it is read all the same when the caller wants the last
  // position.
  if (!MousePresent(k) || (key && options.last_reading == nullptr)) return key;
  const auto read = [&] {
    const MousePixels r = MouseRaw(k);
    if (options.last_reading != nullptr) *options.last_reading = r;
    return r;
  };
  MousePixels r = read();
  if (key || r.buttons == 0) return key;
  // Captures `r` by reference, so in the repeat loop each call asks about the newest reading.
  const auto spot = [&] {
    const MouseCell cell = CellOfPixels(k, r);
    return hot_spots(cell.row, cell.column);
  };
  switch (options.on_press) {
    case OnPress::kAwaitRelease: {
      if (r.buttons != 1) return std::nullopt;
      // The cell is taken from the press, before the wait, so moving the pointer while holding the
      // button does not change the choice. Awaiting the release keeps one press from being taken
      // again at the next look.
      const std::optional<pc::KeyCode> answer = spot();
      WaitForRelease(k);
      return answer;
    }
    case OnPress::kEndsWait:
      // An empty KeyCode is still a value and ends the caller's loop, whereas nullopt would keep
      // it waiting.
      if (r.buttons != 1) return pc::KeyCode{};
      return spot().value_or(pc::KeyCode{});
    case OnPress::kRepeatWhileHeld:
      for (; r.buttons != 0; r = read())
        if (const auto answer = spot()) return answer;
      return pc::KeyCode{};
  }
  return std::nullopt;
}

}  // namespace

pc::KeyCode WaitKeyOrHotSpot(Context& k, const HotSpots& hot_spots, const WaitOptions& options) {
  if (!options.keep_pointer) MouseShow(k);
  // The cell size holds for the whole wait: nothing here sets a mode.
  if (MousePresent(k)) VideoMetrics(k);
  std::optional<pc::KeyCode> key;
  while (!key) key = LookOnce(k, hot_spots, options);
  // Pairs with the show on entry: the driver counts hides and shows, so an unmatched one would
  // leave the pointer in the wrong state for the caller.
  if (!options.keep_pointer) MouseHide(k);
  return *key;
}

}  // namespace kit
