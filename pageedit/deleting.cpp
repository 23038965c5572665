// SPDX-License-Identifier: MIT
// Options 2 and 6: delete one entry (its slot becomes free), or the whole page file.
#include "kit/console/screen.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

// Asks for a yes or no and then removes either one entry or the page's whole file. Deleting an
// entry reuses the entry form to pick it, frees its slot and writes the page at once. Deleting the
// page moves its file to the trash and ends the program. N and Esc leave both screens with nothing
// deleted.
constexpr int kFlashColours = 9;
const std::string kEsc = "\x1B";

}  // namespace

void PageEditor::DeleteEntry() {
  const int n =
      PickEntry({{"       Delete                                     ", scheme_[kKeySlot]}});
  // 0 means that no entry was chosen or that its password check failed.
  if (n == 0) return;
  DialogBox(17, 19, 40, scheme_[kKeySlot]);
  const int key = scheme_[kKeyNameSlot];
  kit::SayRuns(k_, 18, 24,
               {{" Delete This Application ("}, {"Yes", key}, {"/"}, {"No", key}, {") ?"}});
  StatusBar(15, "Select either Yes or No.    ESC will abort operation.");
  for (;;) {
    const std::string answer = WaitUpperKey({{18, 50, "Yes", pc::key::Letter('Y')},
                                             {18, 54, "No", pc::key::Letter('N')},
                                             {3, 6, "(ESC) to Abort", pc::key::kEsc}});
    if (answer == kEsc || answer == "N") {
      Plain();
      return;
    }
    if (answer == "Y") break;
  }
  // The slot is overwritten rather than taken out, so the other entries keep their numbers.
  At(n) = FreeSlot();
  WritePage();
  // Only a flash in background colours 1 to 9; the page has already been written.
  for (int background = 1; background <= kFlashColours; ++background) {
    Colour(kit::kBlack, background);
    kit::ClearWindow(k_);
    kit::Say(k_, 12, 39, "ZAP");
  }
}

void PageEditor::DeletePage() {
  kit::WaitForRelease(k_);
  TitleDialogBox();
  Plain();
  kit::Say(k_, 15, 20, "Delete " + page_title_ + " Page ");
  const int key = scheme_[kKeyNameSlot];
  kit::SayRuns(k_, 15, 55, {{"("}, {"Yes", key}, {"/"}, {"No", key}, {") ?"}});
  StatusBar(2, "You are about to delete this entire applications page.  Press ESC to Abort.");
  std::string answer;
  while (answer != "Y" && answer != "N") {
    answer = WaitUpperKey({{15, 56, "Yes", pc::key::Letter('Y')},
                           {15, 60, "No", pc::key::Letter('N')},
                           {18, 35, "   ", pc::key::kEsc}});
    if (answer == kEsc) return;
  }
  if (answer == "N") return;
  // The password file stays: the shell owns what happens to it.
  {
    // The block destroys this object before ProgramEnd is thrown, so the operation covers the move
    // alone.
    const kit::HistoryOperation deleting(k_.Files(), "delete page");
    k_.Files().MoveToTrash(page_name_);  // a file manager can put it back
  }
  throw kit::ProgramEnd{0};
}

}  // namespace pageedit
