// SPDX-License-Identifier: MIT
// Which display adapter the machine has, and the mouse driver's pixels per text cell.
#include "kit/mouse/adapter.h"

#include <cstdint>

#include "kit/context/context.h"

namespace kit {
namespace {

// Works out the display adapter once by a chain of probes and keeps the answer in the Context,
// where the screen routines find the segment and retrace port. The mouse cell size is kept there
// too, but it is computed afresh on each VideoMetrics call because it depends on the current mode.
// The order of the probes matters: a mono port alone does not settle the adapter, so VGA and EGA
// are ruled out before MDA is chosen.
constexpr std::uint8_t kMonoPortByte = 0xB4;
// Bounds the wait for a change in the status bit, so a card whose bit stays still cannot hang the
// detection.
constexpr int kHerculesProbes = 32768;

}  // namespace

bool MonoVideoPort(Context& k) {
  return k.Machine().Peek(pc::bda::kVideoPort) == kMonoPortByte;
}

bool TallScreen(Context& k) {
  return k.Machine().Peek(pc::bda::kRowsMinusOne) > 42 && k.Machine().Dos().Version().major >= 10;
}

int ColumnWidth(Context& k) {
  // Both widths span 640 driver pixels: 80 columns of 8 or 40 of 16.
  return k.Machine().Video().GetMode().columns == 80 ? 8 : 16;
}

int CellHeight(Context& k) {
  return !MonoVideoPort(k) && k.Machine().Video().EgaInformation() && TallScreen(k) ? 7 : 8;
}

void VideoDetect(Context& k) {
  if (k.video.adapter != Adapter::kUnknown) return;
  pc::Machine& m = k.Machine();
  VideoFacts& v = k.video;
  v.segment = pc::kColourSegment;
  // Zero means that screen accesses need no retrace wait; only the CGA branch below sets a port.
  v.retrace_port = 0;
  const bool mono_port = MonoVideoPort(k);
  if (mono_port) {
    v.segment = pc::kMonoSegment;
    // On a Hercules card bit 7 of this port changes with the vertical retrace, so one reading that
    // differs from the first is enough.
    const std::uint8_t first = m.In(pc::port::kMonoStatus) & 0x80;
    for (int i = 0; i < kHerculesProbes; ++i) {
      if ((m.In(pc::port::kMonoStatus) & 0x80) != first) {
        v.adapter = Adapter::kHercules;
        return;
      }
    }
  }
  const auto display = m.Video().DisplayCombination();
  if (display && *display == 0x07) {
    v.adapter = mono_port ? Adapter::kVgaMonoPort : Adapter::kVgaMonoDisplay;
    return;
  }
  if (display && *display == 0x08) {
    v.adapter = mono_port ? Adapter::kVgaMonoPort : Adapter::kVgaColour;
    return;
  }
  if (const auto ega = m.Video().EgaInformation()) {
    // True only when bits 1 and 2 are both set, as in 0x06 or 0x0F. Such a value with a nonzero
    // mode settles nothing here and falls through to the tests below.
    if ((ega->switches & 6) == 6) {
      if (ega->mode == 0) {
        v.adapter = Adapter::kEgaSwitch6;
        return;
      }
    } else {
      v.adapter = ega->mode == 0 ? Adapter::kEgaColour : Adapter::kEgaMono;
      return;
    }
  }
  if (mono_port) {
    v.adapter = Adapter::kMda;
    return;
  }
  if (!display) {
    v.adapter = Adapter::kCga;
    v.retrace_port = pc::port::kCgaStatus;
    return;
  }
  // Any display code other than 07h, 08h and 0Bh that gets this far counts as colour MCGA.
  v.adapter = *display == 0x0B ? Adapter::kMcgaMono : Adapter::kMcgaColour;
}

void VideoMetrics(Context& k) {
  VideoDetect(k);
  k.cell.width = ColumnWidth(k);
  k.cell.height = CellHeight(k);
}

VideoModeFacts VideoMode(Context& k) {
  pc::Machine& m = k.Machine();
  const pc::VideoModeInfo info = m.Video().GetMode();
  int rows = 25;
  // The BIOS keeps the row count less one, so a stored 24 means 25 rows.
  if (!MonoVideoPort(k) && m.Video().EgaInformation()) rows = m.Peek(pc::bda::kRowsMinusOne) + 1;
  return {info.mode, info.active_page, m.PeekWord(pc::bda::kPageSize), rows, info.columns};
}

}  // namespace kit
