// SPDX-License-Identifier: MIT
#pragma once
// The mouse driver behind int 33h, functions 0-5, 7, 8 and 10.
#include <array>
#include <cstdint>

namespace pc {

class Machine;

struct MouseStatus {  // function 3
  int buttons;        // bit 0 left, bit 1 right, bit 2 middle
  int x;
  int y;
  friend bool operator==(const MouseStatus&, const MouseStatus&) = default;
};

struct MousePresses {  // function 5
  int buttons;
  int count;  // presses since the last call for that button
  int x;      // position of the last press
  int y;
};

class MouseDriver {
 public:
  explicit MouseDriver(Machine& machine);

  int Reset();  // 0: -1 when installed (pointer hidden, centred, limits and masks to defaults)
  void Show();  // 1
  void Hide();  // 2
  MouseStatus Status();                            // 3
  void SetPosition(int x_px, int y_px);            // 4
  MousePresses PressInfo(int button);              // 5: 0 left, 1 right, 2 middle
  void SetHorizontalLimits(int min_x, int max_x);  // 7
  void SetVerticalLimits(int min_y, int max_y);    // 8
  void SetTextPointer(int type, std::uint16_t screen_mask, std::uint16_t cursor_mask);  // 10

  // Driver pixels per text cell for the current mode.
  int CellWidth() const;
  int CellHeight() const;

  // ---- what the front-end needs to draw the pointer
  bool PointerVisible() const { return visible_count_ == 0; }
  int X() const { return x_; }
  int Y() const { return y_; }
  std::uint16_t ScreenMask() const { return screen_mask_; }
  std::uint16_t CursorMask() const { return cursor_mask_; }
  int VisibleCount() const { return visible_count_; }

  // ---- the host moved the mouse or changed its buttons (pixels)
  void HostUpdate(int x_px, int y_px, int buttons);

 private:
  void Clamp();
  Machine& machine_;
  int visible_count_ = -1;
  int x_ = 0, y_ = 0, buttons_ = 0;
  int host_x_ = -1, host_y_ = -1;  // where the real mouse was last reported
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  std::array<int, 3> press_count_{};
  std::array<int, 3> press_x_{}, press_y_{};
  std::uint16_t screen_mask_ = 0x77FF, cursor_mask_ = 0x7700;
  MouseStatus last_reported_{-1, -1, -1};
};

}  // namespace pc
