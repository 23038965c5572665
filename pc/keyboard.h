// SPDX-License-Identifier: MIT
#pragma once
// Keyboard BIOS (int 16h): the type-ahead ring in the BIOS data area.
#include <optional>

#include "pc/keys.h"

namespace pc {

class Machine;

class KeyboardBios {
 public:
  explicit KeyboardBios(Machine& machine);

  KeyCode Read();                 // 00h: waits for a key and removes it
  std::optional<KeyCode> Peek();  // 01h: the next key, left in the buffer

  // Used by the machine when the host types: false when the ring is full.
  bool Store(KeyCode key);
  bool Empty() const;
  void Clear();

 private:
  std::optional<KeyCode> Front() const;
  Machine& machine_;
};

}  // namespace pc
