// SPDX-License-Identifier: MIT
#include "phone/serial/serial_driver.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "pc/bios_data.h"
#include "pc/uart.h"
#include "phone/serial/serial_mode.h"

namespace phone {
namespace {

using namespace serial_status;

using namespace pc::uart;
using pc::port::kEndOfInterrupt, pc::port::kIrqVectorBase, pc::port::kPicCommand,
    pc::port::kPicMask;
// On a PC, OUT2 connects the UART's interrupt output to the interrupt controller, so without it no
// received byte would reach the driver's routine.
constexpr std::uint8_t kDtrRtsOut2 = kDtr | kRts | kOut2;
using pc::bda::kComBase, pc::bda::kTickCount;
// Where the vector table shows the driver's two interrupt routines.
constexpr std::uint16_t kRoutineSegment = 0x1A00;
// One entry for each slot, indexed by the slot number less one.
constexpr std::uint16_t kRoutineOffset[] = {0x0100, 0x0140};

// Word length, parity and stop bits of the line control register; -1 when not acceptable.
int LineControlValue(const SerialMode& m) {
  // Rejects bad framing before any bits are put together. For accepted input, 8 data bits, no
  // parity and 1 stop bit give 0x03, while 7 bits, even parity and 1 stop bit give 2 | 0x18 =
  // 0x1A.
  if (m.data_bits < 5 || m.data_bits > 8 || (m.stop_bits != 1 && m.stop_bits != 2)) return -1;
  int value = m.data_bits - 5;
  switch (m.parity) {
    case 'N':
      break;
    case 'O':
      value |= 0x08;
      break;
    case 'E':
      value |= 0x18;
      break;
    default:
      return -1;
  }
  if (m.stop_bits == 2) value |= 0x04;
  return value;
}

}  // namespace

SerialDriver::SerialDriver(pc::Machine& machine) : machine_(machine) {}

SerialDriver::~SerialDriver() {
  // The flag is set only by an open that went all the way through, so a run that never opened a
  // port leaves the hardware and the vectors alone.
  if (close_at_end_) SerialCloseAll();
}

bool SerialDriver::CheckOpen() {
  status_ = Current().open ? kOk : kNotOpen;
  return status_ == kOk;
}

std::uint32_t SerialDriver::TicksSince(std::uint32_t start) {
  return pc::TicksSince(start, SerialTicks());
}

// ---- Opening and closing ------------------------------------------------------------------

void SerialDriver::SerialOpen(std::string_view mode_text) {
  // The order of steps matters: the IRQ is recorded and the buffer taken before the slot counts as
  // open, the UART's registers are saved before SetLine overwrites them, and the interrupt is
  // hooked last, when there is somewhere to store a byte. Each step that fails has already set the
  // status.
  status_ = kOk;
  Slot& slot = Current();
  if (slot.open) {
    status_ = kNotOpen;
    return;
  }
  const std::optional<SerialMode> mode =
      mode_text.empty() ? std::nullopt : ParseSerialMode(mode_text);
  if (!mode) {
    status_ = kBadMode;
    return;
  }
  const std::optional<PortLine> line = ChoosePort(*mode);
  if (!line) return;
  RecordedIrq() = line->irq;
  if (!TakeBuffer(slot)) return;
  AttachSlot(slot, mode->port, *line);
  if (!SetLine(slot, *mode)) return;
  HookInterrupt(slot, line->irq);
  close_at_end_ = true;
}

// The port's base from the BIOS table (COM3 and COM4 at their usual addresses when it names
// none) and its IRQ line; nothing for a port out of range, a line the other slot holds or a
// port the machine lacks.
std::optional<SerialDriver::PortLine> SerialDriver::ChoosePort(const SerialMode& mode) {
  std::array<std::uint16_t, 4> address = SerialPortAddresses();
  if (address[2] == 0) address[2] = pc::port::kCom3;
  if (address[3] == 0) address[3] = pc::port::kCom4;
  int irq = 0;
  switch (mode.port) {
    case 1:
      // A machine whose first table entry holds the usual COM2 address has that port on IRQ 3, so
      // the address decides here and not the port number.
      irq = address[0] == pc::port::kCom2 ? 3 : 4;
      break;
    case 2:
    case 4:
      irq = 3;
      break;
    case 3:
      irq = 4;
      break;
    default:
      status_ = kBadMode;
      return std::nullopt;
  }
  const std::uint16_t base = address[static_cast<std::size_t>(mode.port - 1)];
  if (OtherIrq() == irq) {
    status_ = kNotOpen;
    return std::nullopt;
  }
  if (base == 0) {
    status_ = kBadMode;
    return std::nullopt;
  }
  return PortLine{base, irq};
}

bool SerialDriver::TakeBuffer(Slot& slot) {
  try {
    slot.buffer.assign(kBufferSize, 0);
  } catch (const std::bad_alloc&) {
    // The IRQ was recorded before this step, so OpenFailed has to clear it or the other slot would
    // be refused that line.
    status_ = kNoMemory;
    OpenFailed(slot);
    return false;
  }
  return true;
}

// The slot takes the port, keeping the UART's registers to restore at the close.
void SerialDriver::AttachSlot(Slot& slot, int port, PortLine line) {
  slot.port = port;
  slot.vector = kIrqVectorBase + line.irq;
  slot.base = line.base;
  slot.size = kBufferSize;
  slot.saved_interrupt_enable = machine_.In(line.base + kInterruptEnable);
  slot.saved_line_control = machine_.In(line.base + kLineControl);
  slot.saved_modem_control = machine_.In(line.base + kModemControl);
  {
    // Head, tail, count and overflow change together with interrupts off, so that the interrupt
    // routine cannot see a half-reset ring.
    pc::InterruptsOff off(machine_);
    slot.head = slot.tail = 0;
    slot.count = 0;
    slot.overflow = false;
  }
  slot.open = true;
}

// Speed and framing; a divisor latch that does not read back means no UART answers there.
bool SerialDriver::SetLine(Slot& slot, const SerialMode& mode) {
  const int line_control = LineControlValue(mode);
  // The division drops any remainder. The result must fit the 16-bit latch, and a speed of zero or
  // less gives 0, which the next test refuses.
  const long divisor = mode.speed > 0 ? kClock / mode.speed : 0;
  if (line_control < 0 || divisor < 1 || divisor > 0xFFFF) {
    status_ = kBadMode;
    OpenFailed(slot);
    return false;
  }
  bool answered = false;
  {
    pc::InterruptsOff off(machine_);
    // While the divisor latch bit is set, the data and interrupt enable addresses hold the low and
    // high divisor bytes. Interrupts stay off so that nothing reads the data register in between
    // and gets the latch. Writing line_control without the bit brings the normal registers back.
    machine_.Out(slot.base + kLineControl, static_cast<std::uint8_t>(line_control | kDivisorLatch));
    machine_.Out(slot.base, static_cast<std::uint8_t>(divisor & 0xFF));
    answered = machine_.In(slot.base) == (divisor & 0xFF);
    if (answered) {
      machine_.Out(slot.base + kInterruptEnable, static_cast<std::uint8_t>(divisor >> 8));
      machine_.Out(slot.base + kLineControl, static_cast<std::uint8_t>(line_control));
    }
  }
  if (!answered) {
    status_ = kNoUart;
    OpenFailed(slot);
  }
  return answered;
}

// The driver's routine on the IRQ's vector, then the line raised and the IRQ unmasked.
void SerialDriver::HookInterrupt(Slot& slot, int irq) {
  // Uses the selected slot's number, so the slot passed in must be the current one. The routine
  // keeps a reference to it, so the slot must stay in place while the vector is set.
  const std::size_t index = static_cast<std::size_t>(current_ - 1);
  slot.saved_vector = machine_.GetVector(slot.vector);
  machine_.SetVector(slot.vector, {kRoutineSegment, kRoutineOffset[index],
                                   [this, &slot] { InterruptRoutine(slot); }});

  const auto irq_bit = static_cast<std::uint8_t>(1u << irq);
  pc::InterruptsOff off(machine_);
  machine_.Out(slot.base + kModemControl, kDtrRtsOut2);
  // Both reads are for their side effects: they clear old error flags and take out a byte left in
  // the receiver.
  machine_.In(slot.base + kLineStatus);
  machine_.In(slot.base);
  const std::uint8_t mask = machine_.In(kPicMask);
  // Nonzero when the line was masked before the open. For IRQ 4 the bit is 0x10, and SerialClose
  // masks the line again only in that case.
  slot.saved_mask = mask & irq_bit;
  machine_.Out(kPicMask, mask & static_cast<std::uint8_t>(~irq_bit));
  // Comes last, since from here on the UART may interrupt, and the vector and the controller's
  // mask are ready for it.
  machine_.Out(slot.base + kInterruptEnable, kReceivedDataInterrupt);
}

void SerialDriver::OpenFailed(Slot& slot) {
  {
    pc::InterruptsOff off(machine_);
    slot.open = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::uint8_t>().swap(slot.buffer);
  }
  RecordedIrq() = 0;
}

void SerialDriver::SerialClose() {
  Slot& slot = Current();
  status_ = kOk;
  // Closing a slot that is not open counts as success, which lets SerialCloseAll run over every
  // slot.
  if (!slot.open) return;
  // Must be worked out before the recorded IRQ is cleared on the next line.
  const auto irq_bit = static_cast<std::uint8_t>(1u << RecordedIrq());
  RecordedIrq() = 0;
  {
    pc::InterruptsOff off(machine_);
    slot.open = false;
    std::vector<std::uint8_t>().swap(slot.buffer);  // under the lock: the routine may be storing
    if (slot.saved_mask) machine_.Out(kPicMask, machine_.In(kPicMask) | irq_bit);
    machine_.Out(slot.base + kInterruptEnable, slot.saved_interrupt_enable);
    machine_.Out(slot.base + kLineControl, slot.saved_line_control);
    machine_.Out(slot.base + kModemControl, slot.saved_modem_control);
  }
  // The old vector returns only after the UART and the mask are back as they were, so the driver's
  // routine stays in place while its interrupt can still arrive.
  machine_.SetVector(slot.vector, slot.saved_vector);
}

void SerialDriver::SerialCloseAll() {
  // Works by selecting each slot in turn, so the last slot is the current one afterwards.
  for (int s = 1; s <= kSlots; ++s) {
    SerialSelect(s);
    SerialClose();
  }
}

void SerialDriver::SerialSelect(int slot) {
  if (slot < 1 || slot > kSlots) {
    // A number out of range leaves the earlier selection in force.
    status_ = kBadMode;
    return;
  }
  status_ = kOk;
  current_ = slot;
}

// ---- Receiving ----------------------------------------------------------------------------

void SerialDriver::InterruptRoutine(Slot& slot) {
  // Empties the receiver in one go, since several bytes may be waiting at one interrupt. A closed
  // slot is not read, as its buffer is gone.
  while (slot.open && (machine_.In(slot.base + kLineStatus) & kDataReady)) {
    const std::uint8_t byte = machine_.In(slot.base);
    if (slot.count == slot.size) {
      // With the ring full the new byte is dropped and the stored ones are kept. It had to be read
      // all the same, or data ready would stay set and the loop would not end.
      slot.overflow = true;
      continue;
    }
    slot.buffer[static_cast<std::size_t>(slot.head)] = byte;
    slot.head = (slot.head + 1) % slot.size;
    ++slot.count;
  }
  // Sent even when nothing was stored, because the controller holds back further interrupts on
  // this line until it gets it.
  machine_.Out(kPicCommand, kEndOfInterrupt);
}

std::uint8_t SerialDriver::TakeByte(Slot& slot) {
  // The caller must have seen a count above zero. The byte is copied before the count drops, since
  // the routine may reuse the place from then on.
  const std::uint8_t byte = slot.buffer[static_cast<std::size_t>(slot.tail)];
  slot.tail = (slot.tail + 1) % slot.size;
  --slot.count;  // one indivisible decrement
  return byte;
}

int SerialDriver::SerialWaiting() {
  return CheckOpen() ? Current().count.load() : 0;
}

std::string SerialDriver::SerialRead(int n) {
  std::string text;
  if (!CheckOpen()) return text;
  Slot& slot = Current();
  const int waiting = slot.count;
  if (waiting == 0) {
    status_ = kNothing;
    return text;
  }
  // The status stays kOk here, unlike the empty buffer above, which reports kNothing.
  if (n <= 0) return text;
  const int take = std::min(n, waiting);
  for (int i = 0; i < take; ++i) {
    text += static_cast<char>(slot.buffer[static_cast<std::size_t>(slot.tail)]);
    slot.tail = (slot.tail + 1) % slot.size;
  }
  {
    pc::InterruptsOff off(machine_);
    // The count drops only once all bytes are copied, so the routine cannot overwrite them during
    // the loop. Asking for 10 with 3 waiting takes 3 and lowers the count by 3.
    slot.count -= take;
  }
  return text;
}

void SerialDriver::SerialReadLine(std::string& text, int limit) {
  text.clear();
  if (!CheckOpen()) return;
  Slot& slot = Current();
  const std::uint32_t start = SerialTicks();
  // Each unit of limit allows 16 clock ticks for the whole line, not for each byte: a limit of 2
  // gives up once more than 32 have passed. Zero waits without end. On a time-out, text keeps what
  // had arrived.
  const std::uint32_t allowed = static_cast<std::uint32_t>(std::max(limit, 0)) * 16;
  // A line that reaches kMaxLine is returned as it is with kOk, and the rest stays in the buffer
  // for the next call.
  while (text.size() < kMaxLine) {
    while (slot.count == 0) {
      // Every look at an unchanged clock lets the front-end run: no busy waiting.
      if (TicksSince(start) > allowed && limit != 0) {
        status_ = kTimeOut;
        return;
      }
    }
    const std::uint8_t byte = TakeByte(slot);
    if (byte != 13) {
      text += static_cast<char>(byte);
      continue;
    }
    const std::uint32_t cr_at = SerialTicks();
    while (slot.count == 0 && TicksSince(cr_at) < kLineFeedWait) continue;
    // A line feed right after the carriage return belongs to the same line and is thrown away. Any
    // other byte stays for the next read.
    if (slot.count > 0 && slot.buffer[static_cast<std::size_t>(slot.tail)] == 10) TakeByte(slot);
    return;
  }
}

// ---- Sending ------------------------------------------------------------------------------

void SerialDriver::SerialSend(std::string_view text) {
  if (!CheckOpen()) return;
  const Slot& slot = Current();
  // Positions count from 1. If "HELLO" times out at its third character, resume_ becomes 3 and the
  // next call with the same text goes on from the first L. A text too short for the saved position
  // starts at its beginning.
  std::size_t position = resume_ <= text.size() ? resume_ : 1;
  for (; position <= text.size(); ++position) {
    const std::uint32_t start = SerialTicks();
    while (!(machine_.In(slot.base + kLineStatus) & kTransmitEmpty)) {
      if (TicksSince(start) > kSendTimeOut) {
        status_ = kTimeOut;
        resume_ = position;
        return;
      }
    }
    machine_.Out(slot.base, static_cast<std::uint8_t>(text[position - 1]));
  }
  // Reached only when the whole text is out, so the next text starts at its first character.
  resume_ = 1;
}

// ---- BIOS data --------------------------------------------------------------------------

std::array<std::uint16_t, 4> SerialDriver::SerialPortAddresses() {
  std::array<std::uint16_t, 4> a{};
  // The table holds one 16-bit address per port, two bytes apart, and 0 for a port the BIOS did
  // not find.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = machine_.PeekWord(kComBase + 2 * i);
  return a;
}

std::uint32_t SerialDriver::SerialTicks() {
  return machine_.PeekDword(kTickCount);
}

void SerialDriver::SerialDelay(int n) {
  // Counts changes of the clock's low byte, so the sign of n does not matter and 0 returns at
  // once. The first change may come soon after the start, so a delay of 3 lasts between two and
  // three full ticks.
  int changes = std::abs(n);
  std::uint8_t last = machine_.Peek(kTickCount);
  while (changes > 0) {
    const std::uint8_t now = machine_.Peek(kTickCount);  // waits for the front-end meanwhile
    if (now != last) --changes;
    last = now;
  }
}

}  // namespace phone
