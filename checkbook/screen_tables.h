// SPDX-License-Identifier: MIT
#pragma once
// The key rows that both draw and hit-test, and the pictures of the figures.
#include <array>
#include <string_view>

#include "kit/console/commands.h"
#include "pc/keys.h"

namespace checkbook {

inline constexpr std::string_view kAmountPicture = "#######.##+";
inline constexpr std::string_view kBalancePicture = "#######.##";
inline constexpr std::string_view kBankPicture = "########.##";

using pc::key::Letter;

// The first column of each field in a window row; each field runs up to the next one's
// separator, the balance up to the frame.
struct FieldColumns {
  int type, date, memo, category, cleared, amount, balance;
};
inline constexpr FieldColumns kField{2, 11, 20, 47, 57, 58, 70};

// Row 22: the moves; row 23: the commands.
inline constexpr std::array<kit::Command<>, 4> kMoveKeys{{{22, 26, "<Up>", pc::key::kUp},
                                                          {22, 32, "<Down>", pc::key::kDown},
                                                          {22, 40, "<PgUp>", pc::key::kPgUp},
                                                          {22, 48, "<PgDn>", pc::key::kPgDn}}};
// The key is the letter in brackets, so C(a)tegory answers to A, as C already belongs to (C)hange.
inline constexpr std::array<kit::Command<>, 6> kCommandKeys{{{23, 21, "(C)hange", Letter('C')},
                                                             {23, 30, "(I)nsert", Letter('I')},
                                                             {23, 39, "(D)elete", Letter('D')},
                                                             {23, 48, "(B)alance", Letter('B')},
                                                             {23, 58, "C(a)tegory", Letter('A')},
                                                             {23, 69, "(ESC)", pc::key::kEsc}}};
// Balancing mode's own spots on row 23.
inline constexpr std::array<kit::Command<>, 2> kBalanceKeys{
    {{23, 34, "+", Letter('+')}, {23, 46, "ESC", pc::key::kEsc}}};

}  // namespace checkbook
