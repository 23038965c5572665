// SPDX-License-Identifier: MIT
#pragma once
// Keys as the programs see them: one character, or code 0 followed by the scan code.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pc/keys.h"

namespace kit {

class Context;

// A key as the programs spell it: the character, or code 0 and the scan code.
std::string KeyText(pc::KeyCode key);
std::string PollKey(Context& k);                     // empty when no key waits
std::optional<pc::KeyCode> PollKeyCode(Context& k);  // PollKey's key with its scan code
std::string WaitKey(Context& k);
// Takes the waiting key, if there is one: true when it was Esc.
bool PolledEsc(Context& k);
// The next waiting key, left in the buffer: 0 when none waits, its character code, or minus
// the scan code of an extended key (Up gives -72).
int KeyPeek(Context& k);
// Empties the BIOS ring and drops what was typed ahead of the program.
void FlushKeys(Context& k);
// Reads and drops every key that waits, the ring's and those queued on their way to it.
void DrainKeys(Context& k);
// Prints the prompt, reads an echoed line ended by Enter, then moves to the next line.
std::string ReadLine(Context& k, std::string_view prompt);
double ReadNumber(Context& k, std::string_view prompt);
// The same with an echo that keeps to `room` characters, so it stays inside a box: further
// characters are refused with a beep.
std::string ReadLine(Context& k, std::string_view prompt, std::size_t room);
double ReadNumber(Context& k, std::string_view prompt, std::size_t room);

}  // namespace kit
