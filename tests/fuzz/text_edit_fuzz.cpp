// SPDX-License-Identifier: MIT
// The multi-line editor under arbitrary keys, polled as the posting screen drives it: every
// byte is a key (a character, a control code, or an extended key). It must never crash, and
// the cursor and the line count must stay inside the text (or just after a line) and the window.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/textedit/text_edit.h"
#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "tests/support/machine.h"

namespace {

constexpr std::uint8_t kScans[] = {72,  80, 75, 77,  115, 116, 71, 79, 119,
                                   117, 73, 81, 132, 118, 82,  83, 15, 3};

std::string KeyFor(std::uint8_t byte) {
  if (byte >= 0xE0) return std::string{'\0', static_cast<char>(kScans[byte % sizeof kScans])};
  if (byte >= 0x80 && byte < 0xA0) return std::string(1, static_cast<char>(byte % 32));
  return std::string(1, static_cast<char>(byte));
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  return {
      words + "\r\r\x88\x88\xE0\xE1", std::string(300, 'x') + "\xE2\xE3\x84",
      "a.\r  b\x90\x8E\x99\xEE\xEF" + words, "\x90\x8D\x90\x9A\x90\x01z\xE5\xE6\xE7",
      // Found by the fuzzer: a Backspace that joins lines and wraps on left the window
      // scrolled past the cursor.
      std::string("word word word word \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFword word word word "
                  "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFword word word word1v\x06\xEB"
                  "d word wo\xFF\xFF\xFF\xFF\xFF\xFFrd word word wozd\xFF\xFF\xFF\xFF\xFF\xFF\xFF "
                  "w\x8E\x8D\x9B\x88\x90\x8D\xDF\x9Bw\x1Bord wordo r dwwo\xF2"
                  "d word word\x00\x09\xFF\xFF wor dw wrrd w@@@@@@@@@@@@@@@@@@@@@ord word wozd "
                  "wordwor dw\x1Bord wordo r dwwo\xF2"
                  "d word word\x00\x09\xFF\xFF wor dw wrdoord\x0D\x88",
                  272),
      // Found by the fuzzer: End on a line of 255 characters goes to column 257.
      std::string(255, 'x') + "\xF1"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavo_test::TestMachine t;
  calendar::TextEditor editor(t.k);
  std::vector<std::string> text(6);
  calendar::EditArea area{
      .rows = 5, .width = 76, .wrap_column = 75, .tab_width = 4, .colour = 0x70};
  kit::Locate(t.k, 18, 3);
  std::string key;
  calendar::EditAction action = calendar::EditAction::kStart;
  editor.EditText(text, key, action, area);
  for (std::size_t i = 0; i < size; ++i) {
    key = KeyFor(data[i]);
    editor.EditText(text, key, action, area);
    Check(area.last_line >= 0 && area.last_line <= 5);
    Check(area.line >= 1 && area.line <= 5);
    Check(area.top_line >= 1 && area.line >= area.top_line && area.line < area.top_line + 5);
    // End and a Backspace that joins lines put the cursor after the line and its sentence gap
    // (up to two blanks), which for a long line is past column 256.
    const int line_length = static_cast<int>(text[static_cast<std::size_t>(area.line)].size());
    Check(area.column >= 1 && area.column <= std::max(256, line_length + 3) &&
          area.left_column >= 1);
    Check(area.column >= area.left_column && area.column < area.left_column + 76);
    Check(text.size() == 6);
  }
  return 0;
}
