// SPDX-License-Identifier: MIT
#pragma once
// The mouse driver, as the programs use it. Every routine but MouseInit does nothing without a
// driver.
#include <functional>
#include <optional>
#include <string>

#include "kit/mouse/adapter.h"
#include "pc/keys.h"

namespace kit {

class Context;

int MouseInit(Context& k);  // -1 when a driver answered, else 0; sets the mouse-present byte
bool MousePresent(const Context& k);
void MouseShow(Context& k);
void MouseHide(Context& k);

// Buttons: bit 0 left, bit 1 right, bit 2 middle.
struct MousePixels {
  int x_px = 0;  // driver pixels from 0
  int y_px = 0;
  int buttons = 0;
};
struct MouseCell {
  int row = 0;  // text cell from 1; 0, 0 without a driver
  int column = 0;
  int buttons = 0;
};
MousePixels MouseRaw(Context& k);
// Driver function 5 for one button (1 left, 2 right, 3 middle): the buttons down now, the presses
// since the last call and where the last one was. All 0 without a driver.
struct MousePressCount {
  int buttons = 0;
  int presses = 0;
  int x_px = 0;
  int y_px = 0;
};
MousePressCount MousePresses(Context& k, int button);
MouseCell MouseState(Context& k);
void MouseMoveTo(Context& k, int x_px, int y_px);

// The text cell under a driver position, with the 8 x 8 pixel cell of 80 x 25 text that the
// programs' own hot spots assume, and the driver position of a cell's top left corner.
struct CellPosition {
  int row;  // from 1
  int column;
};
constexpr CellPosition CellAtPixel(int x_px, int y_px) {
  return {y_px / 8 + 1, x_px / 8 + 1};
}
struct PixelPosition {
  int x_px;  // from 0
  int y_px;
};
constexpr PixelPosition PixelAtCell(int row, int column) {
  return {8 * (column - 1), 8 * (row - 1)};
}
// The text cell under a driver position with the pixels per cell that VideoMetrics last set.
MouseCell CellOfPixels(const Context& k, const MousePixels& at);
// Polls until no button is held. Each read that finds the buttons unchanged yields to the
// front-end, so the wait does not spin. Nothing to wait for without a driver.
void WaitForRelease(Context& k);
void MouseLimits(Context& k, int top, int left, int bottom, int right);
// kPointerKeeps keeps, kPointerInverts inverts the foreground/background, any other value sets it.
inline constexpr int kPointerKeeps = -1, kPointerInverts = -2;
void MouseCursor(Context& k, int foreground_spec, int background_spec);
// The pointer every program uses: the cell under it with its colours inverted.
void MouseCursorInverted(Context& k);

// What WaitKeyOrHotSpot does with a press of the mouse buttons.
enum class OnPress {
  // The left button alone: its cell is asked of the hot spots once and the release awaited; a
  // spot's answer ends the wait, no answer leaves it waiting.
  kAwaitRelease,
  // The left button alone: its cell is asked of the hot spots and the wait ends at once, the
  // release not awaited, with the spot's answer or an empty key (a spot may act on the spot and
  // answer nothing); any other button ends the wait with an empty key.
  kEndsWait,
  // Any button: the cell under the pointer is asked of the hot spots at every reading while a
  // button is held, so a spot acts as the pointer passes it; the wait ends with a spot's answer,
  // or at the release with an empty key.
  kRepeatWhileHeld,
};
struct WaitOptions {
  // The pointer is left as the caller set it, neither shown on entry nor hidden on return, for a
  // loop whose commands run with the pointer showing.
  bool keep_pointer = false;
  OnPress on_press = OnPress::kAwaitRelease;
  // Given every reading of the mouse, a key's look included: where the pointer was last seen,
  // for a loop that puts it back there.
  MousePixels* last_reading = nullptr;
};

// The command loops' polling pattern: show the pointer, then until a key is there, poll the
// keyboard and, with a mouse, take a press through the hot spots (row, column from 1, in the
// cells of the current mode) as `options.on_press` says; hide the pointer. A key at the same
// look as a press is taken first.
using HotSpots = std::function<std::optional<pc::KeyCode>(int row, int column)>;
pc::KeyCode WaitKeyOrHotSpot(Context& k, const HotSpots& hot_spots,
                             const WaitOptions& options = {});

}  // namespace kit
