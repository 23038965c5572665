// SPDX-License-Identifier: MIT
// Start-up, the main loop that reloads everything before each return to the option menu, and
// the dispatch of the seven options.
#include <array>

#include "kit/console/screen.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "pageedit/program.h"

namespace pageedit {
namespace {

constexpr std::string_view kMenuTitle = " Choose From Options Below ";
const std::vector<std::string_view> kOptions{
    " Add/Edit applications on this page.. ", " Delete an application on this page.. ",
    " List all applications on this page.. ", " Change the title to this page....... ",
    " Print all applications on this page. ", " Delete this page of applications.... ",
    " Password protection for this page... "};
constexpr int kMenuRow = 11, kPointerColumn = 20;

}  // namespace

PageEditor::PageEditor(pc::Machine& machine, std::string command_line)
    : k_(machine, std::move(command_line)) {
  entries_.fill(FreeSlot());
}

kit::RunResult PageEditor::Run() {
  return kit::RunProgram(k_, [this] {
    k_.Files().RecordHistoryAs("edit");  // every change goes into .history/ first
    if (!kit::LaunchTokenMatches(k_)) {
      kit::Refuse(k_, kit::kEditorRefusalText, true);
      return;
    }
    kit::MouseInit(k_);
    kit::MouseCursorInverted(k_);
    kit::Locate(k_, {}, {}, 0);
    try {
      MainLoop();
    } catch (const kit::ProgramEnd&) {
      kit::MouseHide(k_);
      throw;
    }
    kit::MouseHide(k_);  // the way out leaves the screen to the shell
  });
}

void PageEditor::MainLoop() {
  for (;;) {
    // Read again before every return to the option menu, so what the shell changed meanwhile
    // shows.
    kit::FillSchemeFromConfig(k_, scheme_);
    page_title_.clear();
    ReadPageName();
    HoldPage();
    LoadPage();
    DrawFrame();
    kit::MouseShow(k_);
    MenuChoice choice{};
    bool acted = false;
    do {
      StatusBar(9, "Use up or down arrow keys to highlight. Press <ENTER> to Select.");
      choice = MenuBox(kOptions, kMenuTitle, kMenuRow, kPointerColumn);
      kit::MouseShow(k_);
      kit::WaitForRelease(k_);
      Slot(kChosenSlot);
      kit::Say(k_, choice.row, kPointerColumn, std::string(1, kit::glyph::kPointerRight));
      acted = RunOption(choice.item);
    } while (choice.item != 0 && !acted);
    if (choice.item == 0) return;
  }
}

bool PageEditor::RunOption(int item) {
  if (item < 1 || item > static_cast<int>(kOptions.size())) return false;
  kit::MouseHide(k_);
  switch (item) {
    case 1:
      EditEntries();
      break;
    case 2:
      DeleteEntry();
      break;
    case 3:
      ListEntries();
      break;
    case 4:
      ChangeTitle();
      break;
    case 5:
      PrintEntries();
      break;
    case 6:
      DeletePage();
      break;
    case 7:
      PagePassword();
      break;
  }
  return true;
}

kit::RunResult Run(pc::Machine& machine, std::string command_line) {
  return PageEditor(machine, std::move(command_line)).Run();
}

}  // namespace pageedit
