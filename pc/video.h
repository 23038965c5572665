// SPDX-License-Identifier: MIT
#pragma once
// Video BIOS services (int 10h) over the machine's screen memory and BIOS data area.
#include <cstdint>
#include <optional>

#include "pc/bios_data.h"
#include "pc/profile.h"

namespace pc {

class Machine;

struct VideoModeInfo {  // int 10h/0Fh
  std::uint8_t mode;
  int columns;
  int active_page;
};

struct CursorShape {
  std::uint8_t start;  // top scan line; bit 5 set hides the cursor
  std::uint8_t end;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

struct CursorPosition {
  int row;     // from 0
  int column;  // from 0
};

class VideoBios {
 public:
  VideoBios(Machine& machine, const Profile& profile);

  void SetMode(std::uint8_t mode);         // 00h: 1 (40 x 25), 3 (80 x 25 colour), 7 (monochrome)
  void SetCursorShape(CursorShape shape);  // 01h
  void SetCursorPosition(int page, CursorPosition pos);    // 02h
  CursorPosition GetCursorPosition(int page) const;        // 03h (DX)
  CursorShape GetCursorShape() const;                      // 03h (CX)
  void SetActivePage(int page);                            // 05h
  VideoModeInfo GetMode() const;                           // 0Fh
  std::optional<EgaInfo> EgaInformation() const;           // 12h/10h: nullopt leaves BX unchanged
  std::optional<std::uint8_t> DisplayCombination() const;  // 1Ah/00h: active display code

  std::uint16_t ScreenSegment() const;  // where the adapter's text memory lies
  Address PageBase(int page) const;     // linear address of a display page
  Address ActivePageBase() const;
  int Pages() const;  // display pages the adapter holds
  int Rows() const;   // text rows of the current mode

 private:
  Machine& machine_;
  const Profile& profile_;
};

}  // namespace pc
