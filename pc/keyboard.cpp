// SPDX-License-Identifier: MIT
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace pc {
namespace {
// Keeps the key ring in the machine's memory, where the head and tail words hold offsets and each
// key takes two bytes, character first. Read and Peek have the machine move its queued keys in
// through KeyRequested before they look.
constexpr std::uint16_t kStart = bda::Offset(bda::kKeyboardBuffer);
constexpr std::uint16_t kEnd = bda::Offset(bda::kKeyboardBufferEnd);

std::uint16_t Next(std::uint16_t offset) {
  offset += 2;
  return offset == kEnd ? kStart : offset;
}
}  // namespace

KeyboardBios::KeyboardBios(Machine& machine) : machine_(machine) {}

void KeyboardBios::Clear() {
  machine_.PokeWord(bda::kKeyboardHead, kStart);
  machine_.PokeWord(bda::kKeyboardTail, kStart);
}

bool KeyboardBios::Empty() const {
  return machine_.PeekWord(bda::kKeyboardHead) == machine_.PeekWord(bda::kKeyboardTail);
}

bool KeyboardBios::Store(KeyCode key) {
  const std::uint16_t tail = machine_.PeekWord(bda::kKeyboardTail);
  const std::uint16_t next = Next(tail);
  // One slot stays unused: a tail that caught up with the head would read as empty.
  if (next == machine_.PeekWord(bda::kKeyboardHead)) return false;
  machine_.Poke(0x400 + tail, key.ch);
  machine_.Poke(0x400 + tail + 1, key.scan);
  machine_.PokeWord(bda::kKeyboardTail, next);
  return true;
}

std::optional<KeyCode> KeyboardBios::Front() const {
  if (Empty()) return std::nullopt;
  const std::uint16_t head = machine_.PeekWord(bda::kKeyboardHead);
  return KeyCode{machine_.Peek(0x400 + head), machine_.Peek(0x400 + head + 1)};
}

std::optional<KeyCode> KeyboardBios::Peek() {
  machine_.KeyRequested();
  if (Empty()) {
    // Yields once at most, so a poll can return without a key; Read repeats this until one comes.
    machine_.Yield();
    machine_.KeyRequested();
  }
  return Front();
}

KeyCode KeyboardBios::Read() {
  machine_.KeyRequested();
  while (Empty()) {
    machine_.Yield();
    // Keys that arrive during the yield may still be queued outside the ring.
    machine_.KeyRequested();
  }
  const KeyCode key = *Front();
  machine_.PokeWord(bda::kKeyboardHead, Next(machine_.PeekWord(bda::kKeyboardHead)));
  machine_.NoteInput();
  return key;
}

}  // namespace pc
