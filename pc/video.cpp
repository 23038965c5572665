// SPDX-License-Identifier: MIT
#include "pc/video.h"

#include "pc/machine.h"

namespace pc {

// Carries out the text-mode video services by reading and writing the BIOS data area and screen
// memory in the machine. Mode, page and cursor live in that memory rather than in this class, so
// the getters return whatever is stored there now. The profile supplies the adapter's traits and
// is held by reference, so it must outlive this object. SetMode has to run before the page calls,
// because it stores the page size that they multiply by.
VideoBios::VideoBios(Machine& machine, const Profile& profile)
    : machine_(machine), profile_(profile) {}

std::uint16_t VideoBios::ScreenSegment() const {
  return profile_.mono_controller ? kMonoSegment : kColourSegment;
}

Address VideoBios::PageBase(int page) const {
  return Linear(ScreenSegment(), 0) +
         static_cast<Address>(page) * machine_.PeekWord(bda::kPageSize);
}

Address VideoBios::ActivePageBase() const {
  // Uses the stored start offset, not the active page number, so it follows whatever was last
  // written there.
  return Linear(ScreenSegment(), 0) + machine_.PeekWord(bda::kPageStart);
}

int VideoBios::Pages() const {
  // A monochrome controller with neither EGA information nor a display code is the MDA or Hercules
  // case.
  if (profile_.mono_controller && !profile_.ega && !profile_.display_code) return 1;
  return 8;
}

int VideoBios::Rows() const {
  const bool ega_or_later = profile_.ega || profile_.display_code;
  // Adapters before EGA have no valid row count in the data area; SetMode stores 0 there for them.
  return ega_or_later ? machine_.Peek(bda::kRowsMinusOne) + 1 : 25;
}

void VideoBios::SetMode(std::uint8_t mode) {
  // The controller wins over the request: mode 3 becomes 7 on a monochrome port, and mode 7
  // becomes 3 on a colour one.
  if (profile_.mono_controller)
    mode = 7;
  else if (mode == 7)
    mode = 3;
  const int columns = (mode <= 1) ? 40 : 80;
  const bool ega_or_later = profile_.ega || profile_.display_code;
  const int rows = ega_or_later ? profile_.rows : 25;
  // Two bytes per cell: 40 x 25 uses 2000 and gets 2048, 80 x 25 uses 4000 and gets 4096, 80 x 50
  // uses 8000 and gets 8192.
  const int used = rows * columns * 2;
  // 2 KB pages in 40 columns, 4 KB for 80 x 25, whole 256-byte blocks for taller screens.
  const int page_size = used <= 2048 ? 2048 : (used + 0xFF) & ~0xFF;
  machine_.Poke(bda::kVideoMode, mode);
  machine_.PokeWord(bda::kColumns, columns);
  machine_.PokeWord(bda::kPageSize, page_size);
  machine_.PokeWord(bda::kPageStart, 0);
  machine_.Poke(bda::kActivePage, 0);
  machine_.PokeWord(bda::kVideoPort, profile_.mono_controller ? 0x3B4 : 0x3D4);
  machine_.Poke(bda::kRowsMinusOne, ega_or_later ? rows - 1 : 0);
  machine_.PokeWord(bda::kCharHeight, profile_.display_code ? 16 : profile_.ega ? 14 : 8);
  for (int p = 0; p < 8; ++p) machine_.PokeWord(bda::kCursorPositions + 2 * p, 0);
  SetCursorShape(profile_.mono_controller ? CursorShape{11, 12} : CursorShape{6, 7});
  const Address base = Linear(ScreenSegment(), 0);
  // Each cell becomes a space (20h) with attribute 07h, on every page and not just the visible
  // one.
  for (int i = 0; i < page_size * Pages(); i += 2) machine_.PokeWord(base + i, 0x0720);
  machine_.Touch();
}

void VideoBios::SetCursorShape(CursorShape shape) {
  // The end line is the low byte and the start line the high byte, the layout of CX in the BIOS
  // call.
  machine_.Poke(bda::kCursorShape, shape.end);
  machine_.Poke(bda::kCursorShape + 1, shape.start);
  machine_.Touch();
}

CursorShape VideoBios::GetCursorShape() const {
  return {machine_.Peek(bda::kCursorShape + 1), machine_.Peek(bda::kCursorShape)};
}

void VideoBios::SetCursorPosition(int page, CursorPosition pos) {
  // The data area has eight cursor slots whatever the adapter holds, so the limit here is 7 and
  // not Pages().
  if (page < 0 || page > 7) return;
  machine_.Poke(bda::kCursorPositions + 2 * page, static_cast<std::uint8_t>(pos.column));
  machine_.Poke(bda::kCursorPositions + 2 * page + 1, static_cast<std::uint8_t>(pos.row));
  machine_.Touch();
}

CursorPosition VideoBios::GetCursorPosition(int page) const {
  if (page < 0 || page > 7) return {0, 0};
  return {machine_.Peek(bda::kCursorPositions + 2 * page + 1),
          machine_.Peek(bda::kCursorPositions + 2 * page)};
}

void VideoBios::SetActivePage(int page) {
  // Unlike the cursor calls, this is bounded by the adapter's own pages, so a one-page adapter
  // accepts only page 0.
  if (page < 0 || page >= Pages()) return;
  machine_.Poke(bda::kActivePage, static_cast<std::uint8_t>(page));
  // Page 2 of an 80 x 25 screen starts at 2 * 4096 = 8192.
  machine_.PokeWord(bda::kPageStart,
                    static_cast<std::uint16_t>(page * machine_.PeekWord(bda::kPageSize)));
  machine_.Touch();
}

VideoModeInfo VideoBios::GetMode() const {
  return {machine_.Peek(bda::kVideoMode), machine_.PeekWord(bda::kColumns),
          machine_.Peek(bda::kActivePage)};
}

std::optional<EgaInfo> VideoBios::EgaInformation() const {
  return profile_.ega;
}

std::optional<std::uint8_t> VideoBios::DisplayCombination() const {
  return profile_.display_code;
}

}  // namespace pc
