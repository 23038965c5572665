#pragma once
// The mouse driver and the display adapter, as the programs use them. Every routine but
// MouseInit does nothing without a driver.
#include <functional>
#include <optional>
#include <string>

namespace kit {

class Context;

int MouseInit(Context& k);  // -1 when a driver answered, else 0; sets the mouse-present byte
bool MousePresent(const Context& k);
void MouseShow(Context& k);
void MouseHide(Context& k);

struct MouseReading {
  int x_or_column = 0;
  int y_or_row = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
MouseReading MouseRaw(Context& k);    // driver pixels
MouseReading MouseState(Context& k);  // text column and row from 1 (0, 0 without a driver)
void MouseMoveTo(Context& k, int x, int y);
void MouseLimits(Context& k, int top, int left, int bottom, int right);
// -1 keeps, -2 inverts the foreground/background, any other value sets it.
void MouseCursor(Context& k, int foreground_spec, int background_spec);

void VideoDetect(Context& k);
void VideoMetrics(Context& k);

// The command loops' polling pattern: show the pointer, then until a key is there, poll the
// keyboard and, with a mouse, map a press of the left button alone through the hot spots
// (column, row from 1) to a key and wait for the buttons to be released; hide the pointer.
// A hot spot that answers nothing leaves the loop polling.
using HotSpots = std::function<std::optional<std::string>(int column, int row)>;
std::string WaitKeyOrHotSpot(Context& k, const HotSpots& hot_spots);

}  // namespace kit
