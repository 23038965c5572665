// SPDX-License-Identifier: MIT
#pragma once
// What the terminal's keys become: the (character, scan code) pairs the keyboard BIOS hands over
// on a US keyboard. Pure functions over what ncurses returns, so they are testable without a
// terminal.
#include <optional>
#include <string_view>

#include "pc/keys.h"

namespace host {

// A character get_wch returned (not a function key): printables, Enter, Esc, Tab, Backspace and
// the control letters. A character code page 437 cannot hold has no key.
std::optional<pc::KeyCode> DecodeCharacter(char32_t c);

// A function key by its keyname() text ("KEY_F(1)", "KEY_UP", "kRIT5", ...). The names are
// used rather than the numbers because the Ctrl-arrow family has numbers that differ between
// terminfo entries.
std::optional<pc::KeyCode> DecodeFunctionKey(std::string_view name);

// The character that came right behind an Esc: Alt with that key (letters and digits).
std::optional<pc::KeyCode> DecodeAlt(char32_t c);

// A key in the kitty keyboard protocol's "disambiguate" mode, `CSI parameters u`: the
// parameters are the key's code point, then optionally ";" and the modifiers plus one
// ("27" is Esc, "99;3" Alt-C, "99;5" Ctrl-C, "57419" the keypad's Up).
std::optional<pc::KeyCode> DecodeKittyKey(std::string_view parameters);

// A key sent as `CSI parameters final` that the terminfo entry does not list: the kitty keys
// (final "u") and the common forms of the cursor, editing and function keys ("A", "1;5D",
// "15~", "P"), Shift and Ctrl as the PC has them.
std::optional<pc::KeyCode> DecodeCsiKey(std::string_view parameters, char final);

}  // namespace host
