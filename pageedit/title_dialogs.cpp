// SPDX-License-Identifier: MIT
// The title of a new page, option 4 (change the title) and option 7 (the page password).
#include "kit/console/screen.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "kit/editfield/editfield.h"
#include "kit/editline/editline.h"
#include "kit/editline/exit_codes.h"
#include "kit/mouse/mouse.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

constexpr kit::FieldStyle kFieldStyle{.exit_attribute = 0x70, .edit_attribute = 0x70};

}  // namespace

void PageEditor::NewPageTitle() {
  Shadow(17, 22, 19, 75, 8);
  DialogBox(16, 20, 49, scheme_[kBoxSlot]);
  kit::SayRuns(
      k_, 17, 23,
      {{"Enter Title for this page:"}, {std::string(kPageTitleWidth, ' '), kit::kInverseText}});
  page_title_ = std::string(kPageTitleWidth, ' ');
  kit::EditLine(k_, page_title_, {.row = 17, .column = 49, .style = kFieldStyle});
  page_title_ = Trim(Unquoted(page_title_));
  if (page_title_.empty()) {
    k_.Files().CloseAll();
    throw kit::ProgramEnd{0};  // no page file is made
  }
  entries_.fill(FreeSlot());
  entry_limit_ = kEntries + 1;
  WritePage();
}

// The box of the title, password, print and delete-page dialogs.
void PageEditor::TitleDialogBox() {
  Shadow(15, 12, 17, 70, 8);
  DialogBox(14, 10, 55, scheme_[kStatusSlot]);
}

void PageEditor::ChangeTitle() {
  kit::WaitForRelease(k_);
  TitleDialogBox();
  kit::SayRuns(
      k_, 15, 14,
      {{"Enter new title for this page:"}, {std::string(kPageTitleWidth, ' '), kit::kInverseText}});
  StatusBar(10, "You may change the existing page title.   Press ESC to Abort.");
  kit::MouseShow(k_);
  std::string title = Fit(page_title_, kPageTitleWidth);
  const int exit =
      kit::EditField(k_, title, {.row = 15, .column = 44, .style = kFieldStyle}).exit_code;
  if (exit != kit::exit_code::kEsc) {
    title = Trim(Unquoted(title));
    if (title.empty()) {
      Plain();
      kit::MouseHide(k_);
      return;
    }
    page_title_ = title;
    WritePage();
  }
  kit::MouseHide(k_);
  kit::WaitForRelease(k_);
  Plain();
}

void PageEditor::PagePassword() {
  TitleDialogBox();
  Plain();
  kit::Say(k_, 15, 21, "Password Protect This Page  (Yes/No) ?");
  std::string answer;
  while (answer != "Y" && answer != "N")
    answer =
        WaitUpperKey({{15, 50, "Yes", pc::key::Letter('Y')}, {15, 54, "No", pc::key::Letter('N')}});
  kit::WaitForRelease(k_);
  const std::string name = PasswordFileName();
  if (answer == "Y") {
    double check = 0;
    std::string field;
    EnterPassword(check, field);
    const kit::HistoryOperation setting(k_.Files(), "password");
    ReplaceQuotedFile(name, {{check, field}});
  } else if (kit::FileExists(k_, name)) {
    const kit::HistoryOperation removing(k_.Files(), "password");
    k_.Files().Delete(name);
  }
}

}  // namespace pageedit
