// SPDX-License-Identifier: MIT
#pragma once
// Sound, the system date and memory.
#include <string>
#include <string_view>

namespace kit {

class Context;

void Beep(Context& k);
// "L16O3EC": L sets the note length (1 whole ... 64), O the octave, A-G play notes.
void PlayNotes(Context& k, std::string_view notes);
std::string TodayText(Context& k);  // "MM-DD-YYYY"
long FreeMemory(Context& k);        // bytes free for texts

}  // namespace kit
