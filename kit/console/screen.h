// SPDX-License-Identifier: MIT
#pragma once
// The text console: cursor, colour, text window and printing, on the active display page.
// Rows and columns count from 1.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

class Context;

void SetTextMode(Context& k);  // 80 x 25 colour text (monochrome on a monochrome adapter)
// Omitted arguments keep their value; cursor_on 1 shows, 0 hides the text cursor.
void Locate(Context& k, std::optional<int> row, std::optional<int> column = {},
            std::optional<int> cursor_on = {}, std::optional<int> start_line = {},
            std::optional<int> stop_line = {});
// Foreground 0-15 (+16 blinking), background 0-7; a background above 7 takes the blink bit.
void SetColour(Context& k, int foreground, std::optional<int> background = {});
std::uint8_t CurrentAttribute(const Context& k);
void ClearWindow(Context& k);
void SetTextWindow(Context& k, int top, int bottom);
void SetTextWindow(Context& k);  // the whole screen again

void PutText(Context& k, std::string_view text);
// Whether text written now would reach the terminal before more is written: long work draws
// its counters only then, and its last value always.
bool FrameDue(Context& k);
void PutLine(Context& k, std::string_view text = {});
void PutZoned(Context& k, std::string_view text);
void PutFormatted(Context& k, double value, std::string_view picture);

int ReadCell(Context& k, int row, int column);
int CursorRow(Context& k);
int CursorColumn(Context& k);

}  // namespace kit
