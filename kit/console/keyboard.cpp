// SPDX-License-Identifier: MIT
#include "kit/console/keyboard.h"

#include <algorithm>
#include <mutex>

#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"

namespace kit {
namespace {

// Turns the keyboard BIOS's key codes into the strings and numbers that programs test, and builds
// line input on them. Polling peeks first and reads only when a key waits. ReadEchoed takes one
// key after another until Enter, echoes at the cursor and serves both forms of ReadLine, whose
// text ReadNumber converts.
constexpr std::size_t kLineLimit = 255;

}  // namespace

std::string KeyText(pc::KeyCode key) {
  if (key.ch != 0) return std::string(1, static_cast<char>(key.ch));
  // The braces list the two characters of the string, so the leading code 0 is kept as data.
  return std::string{'\0', static_cast<char>(key.scan)};
}

std::optional<pc::KeyCode> PollKeyCode(Context& k) {
  pc::KeyboardBios& kb = k.Machine().Keyboard();
  if (!kb.Peek()) return std::nullopt;
  return kb.Read();
}

std::string PollKey(Context& k) {
  const std::optional<pc::KeyCode> key = PollKeyCode(k);
  return key ? KeyText(*key) : std::string();
}

int KeyPeek(Context& k) {
  const auto key = k.Machine().Keyboard().Peek();
  if (!key) return 0;
  return key->ch != 0 ? key->ch : -key->scan;
}

std::string WaitKey(Context& k) {
  return KeyText(k.Machine().Keyboard().Read());
}

bool PolledEsc(Context& k) {
  const std::optional<pc::KeyCode> key = PollKeyCode(k);
  return key && key->ch == pc::key::kEsc.ch;
}

void FlushKeys(Context& k) {
  pc::Machine& m = k.Machine();
  {
    // The lock covers the clearing of the ring only; the scope releases it before DiscardTypeAhead
    // is called.
    std::lock_guard lock(m.InterruptLock());
    m.Keyboard().Clear();
  }
  m.DiscardTypeAhead();
}

void DrainKeys(Context& k) {
  while (PollKeyCode(k)) {
  }
}

namespace {

std::string ReadEchoed(Context& k, std::string_view prompt, std::size_t room, bool beep_when_full) {
  PutText(k, prompt);
  std::string line;
  for (;;) {
    // Extended keys carry character 0, so they match no branch below and are dropped, as other
    // control codes are.
    const pc::KeyCode key = k.Machine().Keyboard().Read();
    if (key.ch == 13) break;
    if (key.ch == 8) {
      // Nothing typed is left to erase, so the prompt stays whole.
      if (line.empty()) continue;
      line.pop_back();
      // Steps back, blanks the cell, then steps back again because the blank moved the cursor on.
      Locate(k, CursorRow(k), CursorColumn(k) - 1);
      PutText(k, " ");
      Locate(k, CursorRow(k), CursorColumn(k) - 1);
    } else if (key.ch >= 32 && line.size() < room) {
      line += static_cast<char>(key.ch);
      PutText(k, std::string(1, static_cast<char>(key.ch)));
    } else if (key.ch >= 32 && beep_when_full) {
      k.Machine().Bell();
    }
  }
  PutLine(k);
  return line;
}

}  // namespace

std::string ReadLine(Context& k, std::string_view prompt) {
  return ReadEchoed(k, prompt, kLineLimit, false);
}

std::string ReadLine(Context& k, std::string_view prompt, std::size_t room) {
  return ReadEchoed(k, prompt, std::min(room, kLineLimit), true);
}

double ReadNumber(Context& k, std::string_view prompt) {
  return NumberValue(ReadLine(k, prompt));
}

double ReadNumber(Context& k, std::string_view prompt, std::size_t room) {
  return NumberValue(ReadLine(k, prompt, room));
}

}  // namespace kit
