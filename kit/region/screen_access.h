// SPDX-License-Identifier: MIT
#pragma once
// The kit's six screen-memory primitives. Offsets are from the adapter's screen segment; each
// call moves the offset past what it touched. On a CGA every access waits for a horizontal
// retrace so the screen shows no snow.
#include <cstdint>
#include <string_view>

namespace kit {

class Context;

std::uint8_t ScreenReadByte(Context& k, std::uint32_t& offset);
std::uint16_t ScreenReadWord(Context& k, std::uint32_t& offset);
void ScreenWriteByte(Context& k, std::uint32_t& offset, std::uint8_t value);
void ScreenWriteWord(Context& k, std::uint32_t& offset, std::uint16_t value);
// n cells from one screen offset to another; backwards copies from the last cell down, for
// shifting a field's cells to the right over themselves.
void ScreenCopyWords(Context& k, std::uint32_t from, std::uint32_t to, int n, bool backwards);
// Each character of the text into its cell with the attribute; 255 keeps the cell's attribute.
void ScreenWriteText(Context& k, std::uint32_t& offset, std::string_view text,
                     std::uint8_t attribute);
void ScreenFillWords(Context& k, std::uint32_t& offset, std::uint16_t value, int n);

// Where things lie: the active page's offset, and a cell's offset in a page (rows, columns
// from 1), with the bytes per row of the current mode.
std::uint32_t ActivePageOffset(Context& k);
std::uint32_t PageOffset(Context& k, int page);
int BytesPerRow(Context& k);
std::uint32_t CellOffset(Context& k, std::uint32_t page_offset, int row, int column);

}  // namespace kit
