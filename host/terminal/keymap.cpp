// SPDX-License-Identifier: MIT
#include "host/terminal/keymap.h"

#include <array>
#include <utility>

#include "host/cp437/cp437.h"

namespace host {
namespace {

using pc::KeyCode;

// Scan codes of the printable ASCII characters on a US keyboard, from blank (32) to tilde (126).
constexpr std::array<std::uint8_t, 95> kPrintableScan{
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

// The table begins at the blank, so c must lie in 32 to 126, which the callers ensure. Both 'a'
// (index 65) and 'A' (index 33) give 1Eh: one key, one scan code.
std::uint8_t ScanOf(char c) {
  return kPrintableScan[static_cast<unsigned char>(c) - 32];
}

// Names are compared whole, so they must be spelled as curses gives them. Those without KEY_ are
// extended terminfo names, in which the 5 stands for Ctrl.
constexpr std::array<std::pair<std::string_view, KeyCode>, 42> kFunctionKeys{{
    {"KEY_F(1)", pc::key::F(1)},
    {"KEY_F(2)", pc::key::F(2)},
    {"KEY_F(3)", pc::key::F(3)},
    {"KEY_F(4)", pc::key::F(4)},
    {"KEY_F(5)", pc::key::F(5)},
    {"KEY_F(6)", pc::key::F(6)},
    {"KEY_F(7)", pc::key::F(7)},
    {"KEY_F(8)", pc::key::F(8)},
    {"KEY_F(9)", pc::key::F(9)},
    {"KEY_F(10)", pc::key::F(10)},
    {"KEY_UP", pc::key::kUp},
    {"KEY_DOWN", pc::key::kDown},
    {"KEY_LEFT", pc::key::kLeft},
    {"KEY_RIGHT", pc::key::kRight},
    {"KEY_HOME", pc::key::kHome},
    {"KEY_END", pc::key::kEnd},
    {"KEY_PPAGE", pc::key::kPgUp},
    {"KEY_NPAGE", pc::key::kPgDn},
    {"KEY_IC", pc::key::kIns},
    {"KEY_DC", pc::key::kDel},
    {"KEY_BTAB", pc::key::kShiftTab},
    {"KEY_BACKSPACE", pc::key::kBackspace},
    {"KEY_ENTER", pc::key::kEnter},
    // The keypad's corners, as the console terminals name them.
    {"KEY_A1", pc::key::kHome},
    {"KEY_A3", pc::key::kPgUp},
    {"KEY_C1", pc::key::kEnd},
    {"KEY_C3", pc::key::kPgDn},
    // Shift with a cursor key gives the plain key, as on the PC.
    {"KEY_SLEFT", pc::key::kLeft},
    {"KEY_SRIGHT", pc::key::kRight},
    {"KEY_SR", pc::key::kUp},
    {"KEY_SF", pc::key::kDown},
    {"KEY_SHOME", pc::key::kHome},
    {"KEY_SEND", pc::key::kEnd},
    {"KEY_SPREVIOUS", pc::key::kPgUp},
    {"KEY_SNEXT", pc::key::kPgDn},
    {"KEY_SDC", pc::key::kDel},
    {"kLFT5", pc::Extended(pc::scan::kCtrlLeft)},
    {"kRIT5", pc::Extended(pc::scan::kCtrlRight)},
    {"kEND5", pc::Extended(pc::scan::kCtrlEnd)},
    {"kNXT5", pc::Extended(pc::scan::kCtrlPgDn)},
    {"kHOM5", pc::Extended(pc::scan::kCtrlHome)},
    {"kPRV5", pc::Extended(pc::scan::kCtrlPgUp)},
}};

// Ctrl with \ ] ^ _ (codes 28-31) and the scan codes of those keys.
constexpr std::array<std::uint8_t, 4> kControlPunctuationScan{0x2B, 0x1B, 0x07, 0x0C};

// The kitty protocol's modifier bits (the number sent is one more) and its keypad keys, which
// it reports apart from the main keys.
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kLockBits = 64 | 128;
constexpr char32_t kKeypadFirst = 57399;       // KP_0; then KP_1 ... KP_9
constexpr char32_t kKeypadMovesFirst = 57417;  // KP_LEFT
// The index is the code minus 57409, which follows the ten digits, so the order must not change.
constexpr std::array<char, 8> kKeypadText{'.', '/', '*', '-', '+', '\r', '=', ','};  // 57409-16
constexpr std::array<KeyCode, 10> kKeypadMoves{
    pc::key::kLeft, pc::key::kRight, pc::key::kUp,  pc::key::kDown, pc::key::kPgUp,
    pc::key::kPgDn, pc::key::kHome,  pc::key::kEnd, pc::key::kIns,  pc::key::kDel};  // 57417-26

// The leading decimal number of `text`, and the text after it.
std::optional<unsigned long> Number(std::string_view& text) {
  unsigned long n = 0;
  std::size_t i = 0;
  // Nine digits at most, so that the value fits an unsigned long of 32 bits; further digits stay
  // in the text.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9; ++i)
    n = n * 10 + static_cast<unsigned long>(text[i] - '0');
  // Without a digit the text is left untouched, so the caller can still look at its first
  // character.
  if (i == 0) return std::nullopt;
  text.remove_prefix(i);
  return n;
}

}  // namespace

std::optional<KeyCode> DecodeCharacter(char32_t c) {
  // These keys come first because most of their codes also lie in the Ctrl range: 13 would
  // otherwise come out as Ctrl-M, with the scan code of M.
  switch (c) {
    case 13:
      return pc::key::kEnter;
    case 27:
      return pc::key::kEsc;
    case 9:
      return pc::key::kTab;
    case 8:
    case 127:  // what most terminals send for the Backspace key
      return pc::key::kBackspace;
    default:
      break;
  }
  // Ctrl-C is 3, and 'a' + 3 - 1 is 'c', so the key has code 3 and scan code 2Eh.
  if (c >= 1 && c <= 26) return KeyCode{static_cast<std::uint8_t>(c), ScanOf('a' + c - 1)};
  if (c >= 28 && c <= 31)
    return KeyCode{static_cast<std::uint8_t>(c), kControlPunctuationScan[c - 28]};
  if (c >= 32 && c <= 126)
    return KeyCode{static_cast<std::uint8_t>(c), ScanOf(static_cast<char>(c))};
  if (c < 128) return std::nullopt;  // NUL: Ctrl-2 has no character code on the PC
  // Typed on a keyboard the PC never had: the code comes without a scan code, as Alt with the
  // keypad digits gives it.
  if (auto byte = UnicodeToCp437(c)) return KeyCode{*byte, 0};
  return std::nullopt;
}

std::optional<KeyCode> DecodeFunctionKey(std::string_view name) {
  for (const auto& [n, key] : kFunctionKeys)
    if (n == name) return key;
  return std::nullopt;
}

std::optional<KeyCode> DecodeAlt(char32_t c) {
  // Capitals are folded first, so Alt with Shift and a letter gives the same key as Alt alone.
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return pc::Extended(ScanOf(static_cast<char>(c)));
  // Alt-1 ... Alt-9, Alt-0: 78h ... 81h.
  if (c >= '1' && c <= '9') return pc::Extended(static_cast<std::uint8_t>(0x78 + (c - '1')));
  // On the keyboard 0 comes after 9, so its code follows the 80h of Alt-9 rather than preceding
  // 78h.
  if (c == '0') return pc::Extended(0x81);
  return std::nullopt;
}

// The parameters are a key code, then optional alternates after colons, then optional modifiers
// after a semicolon. "99;5" is c with modifiers 5 - 1 = 4, which is Ctrl, and comes out as code 3.
std::optional<KeyCode> DecodeKittyKey(std::string_view parameters) {
  const std::optional<unsigned long> code = Number(parameters);
  if (!code) return std::nullopt;
  while (!parameters.empty() && parameters.front() == ':') {  // alternate keys: not asked for
    parameters.remove_prefix(1);
    // Called only to move past the digits; an alternate left empty is accepted too.
    Number(parameters);
  }
  int modifiers = 0;
  if (!parameters.empty() && parameters.front() == ';') {
    parameters.remove_prefix(1);
    const std::optional<unsigned long> m = Number(parameters);
    // The upper limit less one is 255, all eight modifier bits set.
    if (!m || *m < 1 || *m > 256) return std::nullopt;
    // Lock keys are taken out because the tests below compare the modifiers exactly. With 69, 69 -
    // 1 = 68 is 64 + 4, and only Ctrl remains.
    modifiers = static_cast<int>(*m - 1) & ~kLockBits;
  }
  const char32_t c = static_cast<char32_t>(*code);
  // Keypad codes are settled before the modifiers are looked at, so they give the same key with or
  // without them. 57400 is the digit 1, 57414 is Enter and 57417 is Left.
  if (c >= kKeypadFirst && c < kKeypadFirst + 10) return DecodeCharacter(U'0' + (c - kKeypadFirst));
  if (c >= kKeypadFirst + 10 && c < kKeypadFirst + 10 + kKeypadText.size())
    return DecodeCharacter(static_cast<char32_t>(kKeypadText[c - kKeypadFirst - 10]));
  if (c >= kKeypadMovesFirst && c < kKeypadMovesFirst + kKeypadMoves.size())
    return kKeypadMoves[c - kKeypadMovesFirst];
  // Has to come before the next line, which turns Tab into the plain key whatever the modifiers.
  if (c == 9 && modifiers == kShiftBit) return pc::key::kShiftTab;
  if (c == 27 || c == 13 || c == 9 || c == 127 || c == 8) return DecodeCharacter(c);
  // An Alt combination that DecodeAlt does not know gives no key, rather than the bare character.
  if (modifiers == kAltBit || modifiers == (kAltBit | kShiftBit)) return DecodeAlt(c);
  if (modifiers == kCtrlBit || modifiers == (kCtrlBit | kShiftBit)) {
    if (c >= 'a' && c <= 'z') return DecodeCharacter(c - 'a' + 1);
    // The low five bits turn 5Bh-5Fh into 1Bh-1Fh: ] is 5Dh and becomes 1Dh, which DecodeCharacter
    // knows as Ctrl-].
    if (c >= '[' && c <= '_') return DecodeCharacter(c & 0x1F);  // Ctrl-[ is Esc
    return std::nullopt;
  }
  if (modifiers == 0 || modifiers == kShiftBit) return DecodeCharacter(c);
  // Mixed modifiers, such as Ctrl with Alt, end here without a key.
  return std::nullopt;
}

// Takes the text between the CSI and its final character, and that character. In "1;5" with C, 5 -
// 1 = 4 is Ctrl, so the result is Ctrl-Right; with no parameters at all C is plain Right, as a
// missing number counts as 1. The first number selects a key only when the final character is a
// tilde.
std::optional<KeyCode> DecodeCsiKey(std::string_view parameters, char final) {
  if (final == 'u') return DecodeKittyKey(parameters);
  const unsigned long first = Number(parameters).value_or(1);
  int modifiers = 0;
  if (!parameters.empty() && parameters.front() == ';') {
    parameters.remove_prefix(1);
    // A 0 here wraps round to -1, whose other bits make the next check refuse it.
    modifiers = static_cast<int>(Number(parameters).value_or(1) - 1) & ~kLockBits;
  }
  // Text left over means a form that is not read here. Of the modifiers only Shift and Ctrl pass,
  // so Alt with a cursor key gives no key.
  if (!parameters.empty() || (modifiers & ~(kShiftBit | kCtrlBit)) != 0) return std::nullopt;
  const bool ctrl = (modifiers & kCtrlBit) != 0;
  // The key, and its Ctrl form where the PC has one (scan 0: none).
  struct Move {
    KeyCode key;
    std::uint8_t ctrl_scan;
  };
  std::optional<Move> move;
  switch (final) {
    case 'Z':
      move = Move{pc::key::kShiftTab, 0};
      break;
    case 'A':
      move = Move{pc::key::kUp, 0};
      break;
    case 'B':
      move = Move{pc::key::kDown, 0};
      break;
    case 'C':
      move = Move{pc::key::kRight, pc::scan::kCtrlRight};
      break;
    case 'D':
      move = Move{pc::key::kLeft, pc::scan::kCtrlLeft};
      break;
    case 'H':
      move = Move{pc::key::kHome, pc::scan::kCtrlHome};
      break;
    case 'F':
      move = Move{pc::key::kEnd, pc::scan::kCtrlEnd};
      break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // P to S are F1 to F4: for R, 'R' - 'P' + 1 = 3.
      move = Move{pc::key::F(final - 'P' + 1), 0};
      break;
    case '~':
      // Home and End have two numbers each, because terminals differ in which one they send.
      switch (first) {
        case 1:
        case 7:
          move = Move{pc::key::kHome, pc::scan::kCtrlHome};
          break;
        case 4:
        case 8:
          move = Move{pc::key::kEnd, pc::scan::kCtrlEnd};
          break;
        case 2:
          move = Move{pc::key::kIns, 0};
          break;
        case 3:
          move = Move{pc::key::kDel, 0};
          break;
        case 5:
          move = Move{pc::key::kPgUp, pc::scan::kCtrlPgUp};
          break;
        case 6:
          move = Move{pc::key::kPgDn, pc::scan::kCtrlPgDn};
          break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
          // 11 to 15 are F1 to F5.
          move = Move{pc::key::F(static_cast<int>(first) - 10), 0};
          break;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
          // The numbering skips 16, so the offset grows by one: 17 - 11 = 6 is F6, and 21 is F10.
          move = Move{pc::key::F(static_cast<int>(first) - 11), 0};
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  if (!move) return std::nullopt;
  // Shift is not looked at, so a shifted cursor key gives the plain one, as in the function key
  // table.
  if (!ctrl) return move->key;
  // Ctrl with a key that has no Ctrl form, such as Up, is dropped rather than passed on as the
  // plain key.
  if (move->ctrl_scan == 0) return std::nullopt;
  return pc::Extended(move->ctrl_scan);
}

}  // namespace host
