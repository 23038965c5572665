// SPDX-License-Identifier: MIT
#pragma once
// Rows of text and scrolled rectangles straight into screen memory, for a text editor that
// redraws only what changed (rows and columns from 1). Attribute 255 keeps the colours on the
// screen and writes only the characters; page 255 is the active display page.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kit {

class Context;

inline constexpr std::uint8_t kKeepColours = 255;
inline constexpr int kActivePage = 255;

// From page 0's cursor on, one text per row, each from its `first_column` (from 1), at most
// `columns` characters and then blanks to `columns`. The cursor does not move.
void PrintLines(Context& k, std::span<const std::string> texts, int first_column, int columns,
                std::uint8_t attribute);
// The text at a cell of page 0; cursor and pointer are left alone.
void PutTextAt(Context& k, std::string_view text, int row, int column, std::uint8_t attribute);

// Whole cells move by `count` rows or columns; the freed cells get blank characters and keep
// their attributes. A count of 0 does nothing.
void ScrollUp(Context& k, int top, int left, int bottom, int right, int count, int page);
void ScrollDown(Context& k, int top, int left, int bottom, int right, int count, int page);
void ScrollLeft(Context& k, int top, int left, int bottom, int right, int count, int page);
void ScrollRight(Context& k, int top, int left, int bottom, int right, int count, int page);

}  // namespace kit
