// SPDX-License-Identifier: MIT
#pragma once
// Display adapter detection, and the facts of the display that the mouse routines read.
namespace kit {

class Context;

bool MonoVideoPort(Context& k);  // the BIOS video port byte names the mono adapter's ports
bool TallScreen(Context& k);     // 43 or 50 rows, as the DOS version tells them apart
int ColumnWidth(Context& k);     // driver pixels per text column
// Driver pixels per text row: 7 on a tall EGA or VGA screen under DOS 10 or later, else 8.
int CellHeight(Context& k);

// Fills the kit's video facts once: adapter code, screen segment, retrace port.
void VideoDetect(Context& k);
// Driver pixels per text cell for the current mode.
void VideoMetrics(Context& k);

// The video mode as the BIOS gives it: mode and active page (service 0Fh), the page size in
// bytes, the rows (from the EGA row count where there is one; 25 on a monochrome adapter) and
// the columns.
struct VideoModeFacts {
  int mode, page, page_size, rows, columns;
};
VideoModeFacts VideoMode(Context& k);

}  // namespace kit
