// SPDX-License-Identifier: MIT
#include "kit/console/system.h"

#include <cctype>
#include <cstdio>

#include "kit/console/text.h"
#include "kit/context/context.h"

namespace kit {
namespace {
// A quarter note at the default tempo of 120 lasts half a second.
constexpr long kWholeNoteMs = 2000;
// Texts live in ordinary memory here; this is the string space the programs were built for.
constexpr long kTextSpace = 60000;
}  // namespace

void Beep(Context& k) {
  k.Machine().Bell();
}

void PlayNotes(Context& k, std::string_view notes) {
  pc::Machine& m = k.Machine();
  long length = 4;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const char c = UpperAscii(notes[i]);
    auto number = [&] {
      long v = 0;
      while (i + 1 < notes.size() && std::isdigit(static_cast<unsigned char>(notes[i + 1])))
        v = v * 10 + (notes[++i] - '0');
      return v;
    };
    if (c == 'L') {
      const long v = number();
      if (v >= 1 && v <= 64) length = v;
    } else if (c == 'O') {
      number();  // the octave changes the pitch only, and a bell has one
    } else if (c >= 'A' && c <= 'G') {
      m.Bell();
      m.WaitUntil(m.Now() + std::chrono::milliseconds(kWholeNoteMs / length));
    }
  }
}

std::string TodayText(Context& k) {
  const pc::Date d = k.Machine().SystemDate();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

long FreeMemory(Context&) {
  return kTextSpace;
}

}  // namespace kit
