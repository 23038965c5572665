// SPDX-License-Identifier: MIT
// The password entry and check dialogs. Passwords are never stored as typed, only scrambled.
#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "pageedit/program.h"
#include "pageedit/scramble.h"

namespace pageedit {
namespace {

constexpr int kMaxKeys = 6;
constexpr int kTries = 3;
constexpr int kDeniedPauseTicks = 36;  // about 2 s at 18.2 Hz, with "Access denied" showing
const std::string kEnter = "\r";

}  // namespace

// Collects keys until Enter, or until the sixth key if stop_at_six is set. Enter as the first key
// gives an empty text and a count of 0.
PageEditor::TypedPassword PageEditor::ReadPassword(int row, int column, bool stop_at_six,
                                                   int foreground) {
  TypedPassword p;
  for (;;) {
    const std::string key = kit::WaitKey(k_);
    // Enter goes through this test too, so StorableKeyText has to accept it or the entry could not
    // be ended.
    if (!StorableKeyText(key)) {
      kit::Beep(k_);
      continue;
    }
    if (key == kEnter) return p;
    ++p.keys;
    p.text += key;
    Colour(foreground, 0);
    // The count is already raised, so the first key lands at column + 1: 57 for EnterPassword,
    // where the dots begin.
    kit::Say(k_, row, column + p.keys, key);
    if (p.keys == kMaxKeys && stop_at_six) return p;
    if (p.keys == kMaxKeys + 1) {  // further keys beep and go in the last place
      kit::Beep(k_);
      p.keys = kMaxKeys;
    }
  }
}

// The password is shown for confirmation. Both outputs stay untouched until A accepts it; C starts
// over with a fresh dialog.
void PageEditor::EnterPassword(double& check, std::string& field) {
  for (;;) {
    Shadow(20, 13, 22, 72, 8);
    DialogBox(19, 11, 56, scheme_[kKeySlot]);
    StatusBar(20, "CAUTION !!  Don't forget your password.");
    Plain();
    kit::Say(k_, 20, 17, "Enter Password (six characters or less):......");
    const auto [typed, keys] = ReadPassword(20, 56, true, 7);
    Plain();
    kit::Say(k_, 20, 13, std::string(53, ' '));
    kit::Say(k_, 20, 14, " The Password is  ");
    Slot(kHeadingSlot);
    kit::PutText(k_, typed);
    const int letter = scheme_[kKeySlot];
    kit::SayRuns(k_, 20, 44, {{"("}, {"A", letter}, {")ccept or ("}, {"C", letter}, {")hange ?"}});
    std::string answer;
    while (answer != "A" && answer != "C") {
      if (!answer.empty()) kit::Beep(k_);
      answer = kit::UpperAscii(kit::WaitKey(k_));
    }
    if (answer == "A") {
      const Scrambled s = Scramble(typed, keys);
      check = s.check;
      field = s.field;
      return;
    }
  }
}

bool PageEditor::CheckPassword(double check, const std::string& field) {
  for (int tries = 0; tries < kTries;) {
    DialogBox(17, 19, 40, scheme_[kKeySlot]);
    Plain();
    kit::Say(k_, 18, 21, std::string(40, ' '));
    kit::Say(k_, 18, 24, " Enter Your Password Please:......");
    // Black on black over the dots: nothing readable shows.
    auto [typed, keys] = ReadPassword(18, 51, false, 0);
    // Without the stop at six, the text grows past the limit while the count is held at 6. Typing
    // abcdefgh leaves abcdef, which scrambles as it did in EnterPassword.
    typed.resize(std::min<std::size_t>(typed.size(), kMaxKeys));
    Plain();
    const Scrambled s = Scramble(typed, keys);
    ++tries;
    // The checks are compared as number text, the form a page file holds, so digits lost in that
    // form cannot cause a mismatch.
    if (kit::NumberText(s.check) == kit::NumberText(check) && s.field == field) return true;
  }
  kit::Say(k_, 18, 21, "            Access denied              ");
  kit::TickDelay(k_, kDeniedPauseTicks);
  return false;
}

// An entry that is not protected passes at once, with no dialog drawn.
bool PageEditor::CheckEntryPassword(const Entry& entry) {
  return !Protected(entry) || CheckPassword(entry.check, entry.password);
}

}  // namespace pageedit
