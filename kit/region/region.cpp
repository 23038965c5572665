// SPDX-License-Identifier: MIT
#include "kit/region/region.h"

#include "kit/context/context.h"
#include "kit/mouse/adapter.h"
#include "kit/mouse/mouse.h"
#include "kit/region/screen_access.h"

namespace kit {
namespace {

// Paints, fills, saves and restores rectangles of text cells, and writes text at the cursor,
// directly in screen memory. The rectangle routines pick a page offset and pass a small cell
// action to ForEachCell, which walks the rows from top to bottom. Getting the page offset also
// runs the adapter detection, which sets the segment and retrace port the accesses use, so it has
// to come before the first access. Routines that work on the active page without being given a
// page number hide the mouse pointer around the work.
constexpr std::uint8_t kKeepAttribute = 255;

// Runs `cell` for every cell of the rectangle in order, with the cell's offset.
template <typename Cell>
void ForEachCell(Context& k, std::uint32_t page, int top, int left, int bottom, int right,
                 Cell cell) {
  for (int row = top; row <= bottom; ++row) {
    // Worked out anew for each row, because the action has moved the offset only across the
    // rectangle's own columns. Each action must advance it by exactly 2, or the following cells of
    // the row are missed.
    std::uint32_t offset = CellOffset(k, page, row, left);
    for (int column = left; column <= right; ++column) cell(offset);
  }
}

void Save(Context& k, std::uint32_t page, int top, int left, int bottom, int right,
          std::span<std::uint16_t> buffer) {
  std::size_t i = 0;
  ForEachCell(k, page, top, left, bottom, right, [&](std::uint32_t& offset) {
    const std::uint16_t word = ScreenReadWord(k, offset);
    // The cell is read even when the buffer is full, since the read is what moves the offset; the
    // extra words are dropped. A whole rectangle of 3 rows by 10 columns needs 30 words.
    if (i < buffer.size()) buffer[i++] = word;
  });
}

void Restore(Context& k, std::uint32_t page, int top, int left, int bottom, int right,
             std::span<const std::uint16_t> buffer) {
  std::size_t i = 0;
  ForEachCell(k, page, top, left, bottom, right, [&](std::uint32_t& offset) {
    // Once the buffer runs out, the remaining cells keep what they show.
    if (i < buffer.size())
      ScreenWriteWord(k, offset, buffer[i++]);
    else
      offset += 2;
  });
}

}  // namespace

void PaintRegion(Context& k, int top, int left, int bottom, int right, std::uint8_t attribute) {
  const std::uint32_t page = ActivePageOffset(k);
  MouseHide(k);
  ForEachCell(k, page, top, left, bottom, right, [&](std::uint32_t& offset) {
    // Steps over the character byte; the write then moves past the attribute, making 2 in all.
    offset += 1;
    ScreenWriteByte(k, offset, attribute);
  });
  MouseShow(k);
}

void FillRegion(Context& k, int top, int left, int bottom, int right, std::uint8_t attribute) {
  const std::uint32_t page = PageOffset(k, 0);
  ForEachCell(k, page, top, left, bottom, right, [&](std::uint32_t& offset) {
    if (attribute == kKeepAttribute) {
      ScreenWriteByte(k, offset, ' ');
      offset += 1;
    } else {
      // The character is the low byte and the attribute the high one: attribute 07h gives 0720h.
      ScreenWriteWord(k, offset, static_cast<std::uint16_t>(attribute << 8 | ' '));
    }
  });
}

void SaveRegion(Context& k, int top, int left, int bottom, int right,
                std::span<std::uint16_t> buffer) {
  const std::uint32_t page = ActivePageOffset(k);
  // The driver draws its pointer by changing the cell beneath it, so a copy made with the pointer
  // showing would save the altered colours.
  MouseHide(k);
  Save(k, page, top, left, bottom, right, buffer);
  MouseShow(k);
}

void RestoreRegion(Context& k, int top, int left, int bottom, int right,
                   std::span<const std::uint16_t> buffer) {
  const std::uint32_t page = ActivePageOffset(k);
  // With the pointer showing, the driver would later put its own remembered cell back over the
  // restored one.
  MouseHide(k);
  Restore(k, page, top, left, bottom, right, buffer);
  MouseShow(k);
}

void SaveRegionPage0(Context& k, int top, int left, int bottom, int right,
                     std::span<std::uint16_t> buffer) {
  Save(k, PageOffset(k, 0), top, left, bottom, right, buffer);
}

void PutTextAttr(Context& k, std::string_view text, std::uint8_t attribute, int page) {
  VideoDetect(k);
  pc::Machine& m = k.Machine();
  const int p = page == -1 ? m.Video().GetMode().active_page : page;
  const pc::CursorPosition cursor = m.Video().GetCursorPosition(p);
  // The BIOS counts the cursor from 0 and CellOffset from 1. A cursor at row 2, column 5 becomes 3
  // and 6, which on page 0 with 80 columns is offset 330.
  std::uint32_t offset = CellOffset(k, PageOffset(k, p), cursor.row + 1, cursor.column + 1);
  ScreenWriteText(k, offset, text, attribute);
}

void PutTextAttr(Context& k, std::string_view text, std::uint8_t attribute) {
  MouseHide(k);
  PutTextAttr(k, text, attribute, -1);
  MouseShow(k);
}

}  // namespace kit
