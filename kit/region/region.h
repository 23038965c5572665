// SPDX-License-Identifier: MIT
#pragma once
// Rectangles and texts straight into screen memory (rows and columns from 1).
#include <cstdint>
#include <span>
#include <string_view>

namespace kit {

class Context;

// New attribute for every cell of the rectangle on the active page; the pointer is hidden
// around the work.
void PaintRegion(Context& k, int top, int left, int bottom, int right, std::uint8_t attribute);
// Blanks with the attribute on page 0; attribute 255 blanks only the characters.
void FillRegion(Context& k, int top, int left, int bottom, int right, std::uint8_t attribute);

// The rectangle's cells, row by row, one word (character, attribute) each. This form works on
// the active page and hides the pointer around the copy.
void SaveRegion(Context& k, int top, int left, int bottom, int right,
                std::span<std::uint16_t> buffer);
void RestoreRegion(Context& k, int top, int left, int bottom, int right,
                   std::span<const std::uint16_t> buffer);
// The save that always reads page 0 and leaves the pointer alone.
void SaveRegionPage0(Context& k, int top, int left, int bottom, int right,
                     std::span<std::uint16_t> buffer);

// The text from the page's cursor on (page -1: the active page), each character with the
// attribute (255 keeps the cell's attribute); the cursor stays, a text past column 80 goes on
// in the next row. No mouse handling.
void PutTextAttr(Context& k, std::string_view text, std::uint8_t attribute, int page);
// Active page, with the pointer hidden around the writing.
void PutTextAttr(Context& k, std::string_view text, std::uint8_t attribute);

}  // namespace kit
