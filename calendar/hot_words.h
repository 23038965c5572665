// SPDX-License-Identifier: MIT
#pragma once
// The words of the main screen that a click stands for a key on: the top bar's commands and the
// key names of the help text. One table draws them and hit-tests them, in the order the clicks
// are tested.
#include <array>
#include <string_view>

#include "calendar/colours.h"
#include "kit/console/commands.h"
#include "pc/keys.h"

namespace calendar {

struct HotWord : kit::Command<pc::KeyCode> {
  int hot_from;    // the part drawn in `hot_slot`, from the label's first character
  int hot_length;  // the rest of the label is plain text
  int hot_slot;
};

inline constexpr int kTopBarRow = 2;

inline constexpr std::array<HotWord, 11> kHotWords{{
    {{kTopBarRow, 3, "ESC=Quit", pc::key::kEsc}, 0, 3, kHotLetter},
    {{kTopBarRow, 28, "(N)ew", pc::key::Letter('N')}, 1, 1, kHotLetter},
    {{kTopBarRow, 13, "(D)ate", pc::key::Letter('D')}, 1, 1, kHotLetter},
    {{kTopBarRow, 21, "(A)ll", pc::key::Letter('A')}, 1, 1, kHotLetter},
    {{kTopBarRow, 35, "(L)ist", pc::key::Letter('L')}, 1, 1, kHotLetter},
    {{10, 44, "Up", pc::key::kUp}, 0, 2, kTitle},
    {{10, 47, "Down", pc::key::kDown}, 0, 4, kTitle},
    {{12, 44, "Left", pc::key::kLeft}, 0, 4, kTitle},
    {{12, 49, "Right", pc::key::kRight}, 0, 5, kTitle},
    {{8, 44, "PgUp", pc::key::kPgUp}, 0, 4, kTitle},
    {{8, 49, "PgDn", pc::key::kPgDn}, 0, 4, kTitle},
}};

// The help text after each row's two key names: "/" between them, the explanation after them.
struct HelpLine {
  int row;
  std::string_view explanation;
};
inline constexpr std::array<HelpLine, 3> kHelpLines{
    {{8, ".......Change Month"}, {10, "..........Change Week"}, {12, "........Change Day"}}};

}  // namespace calendar
