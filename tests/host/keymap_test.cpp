// SPDX-License-Identifier: MIT
#include "host/terminal/keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

// One typed code point and the pair expected for it. Characters outside ASCII carry their code
// page 437 number in ch and 0 in scan, as no single key produces them.
struct CharCase {
  char32_t typed;
  int ch;
  int scan;
};

class DecodeCharacterTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(DecodeCharacterTest, GivesTheBiosPair) {
  const CharCase c = GetParam();
  const auto key = DecodeCharacter(c.typed);
  // ASSERT stops the test here on an empty result, so the lines below never dereference one.
  ASSERT_TRUE(key.has_value()) << static_cast<unsigned>(c.typed);
  EXPECT_EQ(key->ch, c.ch) << static_cast<unsigned>(c.typed);
  EXPECT_EQ(key->scan, c.scan) << static_cast<unsigned>(c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeCharacterTest,
    ::testing::Values(CharCase{13, 13, 0x1C},    // Enter
                      CharCase{27, 27, 0x01},    // Esc
                      CharCase{9, 9, 0x0F},      // Tab
                      CharCase{127, 8, 0x0E},    // Backspace as most terminals send it
                      CharCase{8, 8, 0x0E},      // Backspace as Ctrl-H
                      CharCase{1, 1, 0x1E},      // Ctrl-A
                      CharCase{2, 2, 0x30},      // Ctrl-B
                      CharCase{16, 16, 0x19},    // Ctrl-P
                      CharCase{10, 10, 0x24},    // Ctrl-J, not Enter
                      CharCase{26, 26, 0x2C},    // Ctrl-Z
                      CharCase{' ', 32, 0x39},   // blank
                      CharCase{'a', 'a', 0x1E},  // letters keep their key's scan code
                      CharCase{'Q', 'Q', 0x10},  //
                      CharCase{'0', '0', 0x0B},  //
                      CharCase{'~', '~', 0x29},  //
                      CharCase{U'é', 130, 0},    // typed non-ASCII through code page 437
                      CharCase{U'Ä', 142, 0},    //
                      CharCase{U'½', 171, 0},    //
                      CharCase{U'─', 196, 0}),   //
    [](const ::testing::TestParamInfo<CharCase>& info) {
      // Test names may hold only letters, digits and underscores, so the code point's number is
      // used: 'a' gives typed_97.
      return "typed_" + std::to_string(static_cast<unsigned>(info.param.typed));
    });

TEST(DecodeCharacter, RefusesWhatCodePage437CannotHold) {
  EXPECT_FALSE(DecodeCharacter(U'ã').has_value());  // xterm's Alt-C without metaSendsEscape
  EXPECT_FALSE(DecodeCharacter(U'€').has_value());
  EXPECT_FALSE(DecodeCharacter(0x1F600).has_value());
  // Character 0 is refused as typed input; in a decoded key, ch 0 marks an extended code.
  EXPECT_FALSE(DecodeCharacter(0).has_value());
}

TEST(DecodeFunctionKey, NamesGiveExtendedCodes) {
  // The KEY_ names come from curses; those starting with a small k and ending in 5 are the Ctrl
  // forms. Thus KEY_LEFT gives 75 but kLFT5 gives 115. KEY_BTAB, Shift-Tab, shares Tab's scan code
  // 0x0F and differs from it only by ch being 0.
  const std::pair<std::string, int> cases[] = {
      {"KEY_F(1)", 59}, {"KEY_F(10)", 68}, {"KEY_HOME", 71}, {"KEY_UP", 72},     {"KEY_PPAGE", 73},
      {"KEY_LEFT", 75}, {"KEY_RIGHT", 77}, {"KEY_END", 79},  {"KEY_DOWN", 80},   {"KEY_NPAGE", 81},
      {"KEY_IC", 82},   {"KEY_DC", 83},    {"kLFT5", 115},   {"kRIT5", 116},     {"kEND5", 117},
      {"kNXT5", 118},   {"kHOM5", 119},    {"kPRV5", 132},   {"KEY_BTAB", 0x0F},
  };
  for (const auto& [name, scan] : cases) {
    const auto key = DecodeFunctionKey(name);
    ASSERT_TRUE(key.has_value()) << name;
    EXPECT_EQ(key->ch, 0) << name;
    EXPECT_EQ(key->scan, scan) << name;
  }
  // These two are ordinary characters on the PC, so they give the same pairs as typed 127 and 13,
  // with a nonzero ch.
  EXPECT_EQ(DecodeFunctionKey("KEY_BACKSPACE"), (pc::KeyCode{8, 0x0E}));
  EXPECT_EQ(DecodeFunctionKey("KEY_ENTER"), (pc::KeyCode{13, 0x1C}));
  EXPECT_FALSE(DecodeFunctionKey("KEY_F(11)").has_value());  // the PC's BIOS call has no F11
  EXPECT_FALSE(DecodeFunctionKey("KEY_MOUSE").has_value());
}

TEST(DecodeAlt, LettersAndDigits) {
  // Letters give their key's scan code whatever their case.
  EXPECT_EQ(DecodeAlt('c'), pc::Extended(0x2E));
  EXPECT_EQ(DecodeAlt('C'), pc::Extended(0x2E));
  EXPECT_EQ(DecodeAlt('r'), pc::Extended(0x13));
  // Digits have codes of their own in keyboard order, 1 to 9 and then 0: 0x78 for 1, and nine
  // further on 0x81 for 0.
  EXPECT_EQ(DecodeAlt('1'), pc::Extended(0x78));
  EXPECT_EQ(DecodeAlt('0'), pc::Extended(0x81));
  EXPECT_FALSE(DecodeAlt('[').has_value());
}

}  // namespace
// The kitty keyboard protocol's CSI u keys, as a terminal in its "disambiguate" mode sends them.
TEST(DecodeKittyKey, KeysAndModifiers) {
  const struct {
    const char* parameters;
    std::optional<pc::KeyCode> key;
  } cases[] = {
      {"27", pc::key::kEsc},
      {"27;1", pc::key::kEsc},
      {"99;3", pc::key::kAltC},         // Alt-C
      {"49;3", pc::Extended(0x78)},     // Alt-1
      {"99;5", pc::KeyCode{3, 0x2E}},   // Ctrl-C
      {"97;6", pc::KeyCode{1, 0x1E}},   // Ctrl-Shift-A
      {"91;5", pc::key::kEsc},          // Ctrl-[
      {"99;69", pc::KeyCode{3, 0x2E}},  // Ctrl-C with Caps Lock on
      {"9;2", pc::key::kShiftTab},
      {"13;5", pc::key::kEnter},
      {"127;3", pc::key::kBackspace},
      {"57399", pc::KeyCode{'0', 0x0B}},  // the keypad's 0
      {"57414", pc::key::kEnter},         // the keypad's Enter
      {"57419", pc::key::kUp},            // the keypad's Up
      {"57426", pc::key::kDel},
      {"99:67;3", pc::key::kAltC},  // with an alternate key
      {"99;9", std::nullopt},       // Super-C: no PC key
      {"57441", std::nullopt},      // a modifier key alone
      {"99;7", std::nullopt},       // Ctrl-Alt-C
      {"", std::nullopt},
      {"x", std::nullopt},
      {"99;", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeKittyKey(c.parameters), c.key) << c.parameters;
}

// Keys in CSI forms the terminfo entry does not list (a terminal in the kitty protocol's mode
// may send F1 as CSI P).
TEST(DecodeCsiKey, CursorEditingAndFunctionKeys) {
  const struct {
    const char* parameters;
    char final;
    std::optional<pc::KeyCode> key;
  } cases[] = {
      {"", 'A', pc::key::kUp},
      {"1;2", 'B', pc::key::kDown},  // Shift: the plain key
      {"1;5", 'D', pc::Extended(pc::scan::kCtrlLeft)},
      {"1;5", 'A', std::nullopt},  // Ctrl-Up: no PC key
      {"1;3", 'C', std::nullopt},  // Alt-Right
      {"", 'P', pc::key::F(1)},
      {"1;2", 'S', pc::key::F(4)},
      {"15", '~', pc::key::F(5)},
      {"21", '~', pc::key::F(10)},
      {"24", '~', std::nullopt},  // F12
      {"6;5", '~', pc::Extended(pc::scan::kCtrlPgDn)},
      {"2", '~', pc::key::kIns},
      {"7", '~', pc::key::kHome},
      {"27", 'u', pc::key::kEsc},
      {"", 'Z', pc::key::kShiftTab},
      {"", 'E', std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeCsiKey(c.parameters, c.final), c.key) << c.parameters << c.final;
}

}  // namespace host
