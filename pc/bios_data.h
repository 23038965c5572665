// SPDX-License-Identifier: MIT
#pragma once
// Addresses of the firmware facts the programs read, at their real places in the first megabyte.
#include <cstdint>

namespace pc {

using Address = std::uint32_t;  // linear address, segment * 16 + offset

constexpr Address Linear(std::uint16_t segment, std::uint16_t offset) {
  return (Address{segment} << 4) + offset;
}

namespace ivt {
constexpr Address Vector(int n) {
  return Address(n) * 4;
}  // offset word, then segment word
}  // namespace ivt

// BIOS data area, segment 0040h.
namespace bda {
constexpr std::uint16_t kSegment = 0x0040;
constexpr Address kComBase = 0x400;         // four words: COM1..COM4 base ports (0 = none)
constexpr Address kLptBase = 0x408;         // three words: LPT1..LPT3 base ports
constexpr Address kKeyboardHead = 0x41A;    // word: offset (from 0040h) of the next key to read
constexpr Address kKeyboardTail = 0x41C;    // word: offset of the next free slot
constexpr Address kKeyboardBuffer = 0x41E;  // 16 words of (character, scan code)
constexpr Address kKeyboardBufferEnd = 0x43E;
constexpr Address kVideoMode = 0x449;        // byte
constexpr Address kColumns = 0x44A;          // word
constexpr Address kPageSize = 0x44C;         // word: bytes per display page
constexpr Address kPageStart = 0x44E;        // word: offset of the active page
constexpr Address kCursorPositions = 0x450;  // eight words: column low byte, row high byte
constexpr Address kCursorShape = 0x460;      // word: end line low byte, start line high byte
constexpr Address kActivePage = 0x462;       // byte
constexpr Address kVideoPort = 0x463;        // word: 3D4h colour, 3B4h monochrome controller
constexpr Address kTickCount = 0x46C;        // dword: ticks since midnight
constexpr Address kMidnightFlag = 0x470;     // byte
constexpr Address kRowsMinusOne = 0x484;     // byte (EGA and later)
constexpr Address kCharHeight = 0x485;       // word (EGA and later)

// An address of the data area as an offset from its segment, as the keyboard ring's head and
// tail words hold it.
constexpr std::uint16_t Offset(Address a) {
  return static_cast<std::uint16_t>(a - Linear(kSegment, 0));
}
}  // namespace bda

// The tick count at kTickCount goes back to 0 at midnight, after this many ticks.
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
// Ticks from `start` to `now` as the tick count gives them, across midnight.
constexpr std::uint32_t TicksSince(std::uint32_t start, std::uint32_t now) {
  return now >= start ? now - start : now + kTicksPerDay - start;
}

constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kMonoSegment = 0xB000;

// I/O ports the programs touch.
namespace port {
constexpr std::uint16_t kCom1 = 0x3F8, kCom2 = 0x2F8, kCom3 = 0x3E8, kCom4 = 0x2E8;  // UART bases
constexpr std::uint16_t kPicCommand = 0x20;     // end of interrupt: write kEndOfInterrupt
constexpr std::uint16_t kPicMask = 0x21;        // interrupt mask register
constexpr std::uint8_t kEndOfInterrupt = 0x20;  // non-specific end of interrupt
constexpr int kIrqVectorBase = 0x08;            // IRQ n runs the routine at vector 08h + n
constexpr std::uint16_t kMonoStatus = 0x3BA;    // bit 7 toggles on a Hercules card
constexpr std::uint16_t kCgaStatus = 0x3DA;     // bit 0: horizontal retrace
}  // namespace port

// Software interrupt vectors the programs look at or install.
namespace vec {
constexpr int kCom2Irq3 = 0x0B;
constexpr int kCom1Irq4 = 0x0C;
constexpr int kCriticalError = 0x24;
constexpr int kMouse = 0x33;
}  // namespace vec

}  // namespace pc
