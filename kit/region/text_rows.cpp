// SPDX-License-Identifier: MIT
// Text rows and scrolling in screen memory, for the calendar's text editor.
#include "kit/region/text_rows.h"

#include <algorithm>

#include "kit/context/context.h"
#include "kit/region/screen_access.h"

namespace kit {
namespace {

// Draws rows of text and moves rectangles of cells directly in screen memory, using the
// offset-based primitives. A page's start offset is found first, and CellOffset then gives each
// row's place in it. The two text functions work on page 0, while the four scroll functions pass
// their direction to one shared routine that takes a page number. That routine copies the
// surviving cells first and blanks the freed ones afterwards, because the freed cells are also
// sources of the copy.
std::uint32_t PageStart(Context& k, int page) {
  return page == kActivePage ? ActivePageOffset(k) : PageOffset(k, page);
}

// Characters only: the attribute byte of each cell is stepped over.
void BlankCharacters(Context& k, std::uint32_t page, int row, int left, int right) {
  std::uint32_t offset = CellOffset(k, page, row, left);
  for (int c = left; c <= right; ++c) {
    ScreenWriteByte(k, offset, ' ');
    // The write has moved the offset onto the attribute byte; one more step reaches the next
    // cell's character.
    offset += 1;
  }
}

enum class Direction { kUp, kDown, kLeft, kRight };

void Scroll(Context& k, int top, int left, int bottom, int right, int count, int page,
            Direction d) {
  if (count <= 0 || bottom < top || right < left) return;
  const std::uint32_t base = PageStart(k, page);
  const int height = bottom - top + 1, width = right - left + 1;
  switch (d) {
    case Direction::kUp:
      // A count beyond the height blanks the whole rectangle: rows 5 to 8 with count 10 give count
      // 4, so no row is copied and all four are blanked.
      count = std::min(count, height);
      for (int r = top; r + count <= bottom; ++r)
        ScreenCopyWords(k, CellOffset(k, base, r + count, left), CellOffset(k, base, r, left),
                        width, false);
      for (int r = bottom - count + 1; r <= bottom; ++r) BlankCharacters(k, base, r, left, right);
      break;
    case Direction::kDown:
      count = std::min(count, height);
      // Runs from the bottom up so that no row is overwritten before it has been copied: rows 5 to
      // 8 by 1 copy 7 to 8, 6 to 7, then 5 to 6.
      for (int r = bottom; r - count >= top; --r)
        ScreenCopyWords(k, CellOffset(k, base, r - count, left), CellOffset(k, base, r, left),
                        width, false);
      for (int r = top; r < top + count; ++r) BlankCharacters(k, base, r, left, right);
      break;
    case Direction::kLeft:
      count = std::min(count, width);
      for (int r = top; r <= bottom; ++r) {
        ScreenCopyWords(k, CellOffset(k, base, r, left + count), CellOffset(k, base, r, left),
                        width - count, false);
        BlankCharacters(k, base, r, right - count + 1, right);
      }
      break;
    case Direction::kRight:
      count = std::min(count, width);
      for (int r = top; r <= bottom; ++r) {
        // Source and target overlap to the right, so the last cell must go first.
        ScreenCopyWords(k, CellOffset(k, base, r, left), CellOffset(k, base, r, left + count),
                        width - count, true);
        BlankCharacters(k, base, r, left, left + count - 1);
      }
      break;
  }
}

}  // namespace

void PrintLines(Context& k, std::span<const std::string> texts, int first_column, int columns,
                std::uint8_t attribute) {
  const std::uint32_t base = PageOffset(k, 0);
  const pc::CursorPosition cursor = k.Machine().Video().GetCursorPosition(0);
  const std::size_t from = static_cast<std::size_t>(std::max(first_column, 1) - 1);
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 0));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // substr throws when its start lies past the end, so a text too short for first_column becomes
    // a blank row instead.
    std::string shown = from < texts[i].size() ? texts[i].substr(from, width) : std::string();
    shown.resize(width, ' ');
    // The + 1 converts the cursor's position to CellOffset's rows and columns, which count from 1.
    std::uint32_t offset =
        CellOffset(k, base, cursor.row + 1 + static_cast<int>(i), cursor.column + 1);
    ScreenWriteText(k, offset, shown, attribute);
  }
}

void PutTextAt(Context& k, std::string_view text, int row, int column, std::uint8_t attribute) {
  std::uint32_t offset = CellOffset(k, PageOffset(k, 0), row, column);
  ScreenWriteText(k, offset, text, attribute);
}

void ScrollUp(Context& k, int top, int left, int bottom, int right, int count, int page) {
  Scroll(k, top, left, bottom, right, count, page, Direction::kUp);
}
void ScrollDown(Context& k, int top, int left, int bottom, int right, int count, int page) {
  Scroll(k, top, left, bottom, right, count, page, Direction::kDown);
}
void ScrollLeft(Context& k, int top, int left, int bottom, int right, int count, int page) {
  Scroll(k, top, left, bottom, right, count, page, Direction::kLeft);
}
void ScrollRight(Context& k, int top, int left, int bottom, int right, int count, int page) {
  Scroll(k, top, left, bottom, right, count, page, Direction::kRight);
}

}  // namespace kit
