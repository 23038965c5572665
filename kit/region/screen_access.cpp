// SPDX-License-Identifier: MIT
#include "kit/region/screen_access.h"

#include "kit/context/context.h"
#include "kit/mouse/adapter.h"

namespace kit {
namespace {

// One access: on a CGA wait out a retrace already running (too short to use), then catch the
// start of the next one with interrupts off.
template <typename Access>
auto Timed(Context& k, Access access) {
  // VideoDetect sets the port, so it must have run before any access. ActivePageOffset and
  // PageOffset run it, which covers callers that get their offset from them.
  const std::uint16_t port = k.video.retrace_port;
  if (port == 0) return access();
  pc::Machine& m = k.Machine();
  while (m.In(port) & 1) {
  }
  // Lives until the return, so the access itself also runs with interrupts off; an interrupt
  // between the wait and the access could use up the retrace.
  const pc::InterruptsOff off(m);
  while (!(m.In(port) & 1)) {
  }
  return access();
}

pc::Address At(Context& k, std::uint32_t offset) {
  return pc::Linear(k.video.segment, 0) + offset;
}

}  // namespace

std::uint8_t ScreenReadByte(Context& k, std::uint32_t& offset) {
  const std::uint8_t v = Timed(k, [&] { return k.Machine().Peek(At(k, offset)); });
  // The offset is the caller's own variable and moves past what was read, so successive calls walk
  // through memory.
  offset += 1;
  return v;
}

std::uint16_t ScreenReadWord(Context& k, std::uint32_t& offset) {
  const std::uint16_t v = Timed(k, [&] { return k.Machine().PeekWord(At(k, offset)); });
  offset += 2;
  return v;
}

void ScreenWriteByte(Context& k, std::uint32_t& offset, std::uint8_t value) {
  Timed(k, [&] {
    k.Machine().Poke(At(k, offset), value);
    return 0;
  });
  offset += 1;
}

void ScreenWriteWord(Context& k, std::uint32_t& offset, std::uint16_t value) {
  Timed(k, [&] {
    k.Machine().PokeWord(At(k, offset), value);
    return 0;
  });
  offset += 2;
}

void ScreenCopyWords(Context& k, std::uint32_t from, std::uint32_t to, int n, bool backwards) {
  for (int i = 0; i < n; ++i) {
    // When the ranges overlap and `to` is the higher, the copy must go backwards, or words would
    // be overwritten before they are read. For n = 3 the steps are then 4, 2, 0.
    const std::uint32_t step = static_cast<std::uint32_t>(backwards ? n - 1 - i : i) * 2;
    // Fresh copies for each word, because the read and the write both advance the offset they are
    // given.
    std::uint32_t src = from + step, dst = to + step;
    ScreenWriteWord(k, dst, ScreenReadWord(k, src));
  }
}

void ScreenWriteText(Context& k, std::uint32_t& offset, std::string_view text,
                     std::uint8_t attribute) {
  for (unsigned char c : text) {
    ScreenWriteByte(k, offset, c);
    // Either way a character takes two bytes, so five characters move the offset by 10. The value
    // 255 can therefore not be written as an attribute here.
    if (attribute == 255)
      offset += 1;
    else
      ScreenWriteByte(k, offset, attribute);
  }
}

void ScreenFillWords(Context& k, std::uint32_t& offset, std::uint16_t value, int n) {
  // The write advances the offset, which ends 2 * n bytes on; an n of 0 or less writes nothing.
  for (int i = 0; i < n; ++i) ScreenWriteWord(k, offset, value);
}

std::uint32_t ActivePageOffset(Context& k) {
  VideoDetect(k);
  return k.Machine().PeekWord(pc::bda::kPageStart);
}

std::uint32_t PageOffset(Context& k, int page) {
  VideoDetect(k);
  // The page size comes from the BIOS data area for the current mode: with 4096 bytes a page, page
  // 2 starts at 8192.
  return static_cast<std::uint32_t>(page) * k.Machine().PeekWord(pc::bda::kPageSize);
}

int BytesPerRow(Context& k) {
  // Two bytes a cell, so 80 columns give 160. The mode is asked on each call, so the result
  // follows a mode change.
  return k.Machine().Video().GetMode().columns * 2;
}

std::uint32_t CellOffset(Context& k, std::uint32_t page_offset, int row, int column) {
  // With 80 columns, row 2 and column 3 lie 160 + 4 = 164 bytes into the page.
  return page_offset + static_cast<std::uint32_t>((row - 1) * BytesPerRow(k) + (column - 1) * 2);
}

}  // namespace kit
