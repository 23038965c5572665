// SPDX-License-Identifier: MIT
#pragma once
// TAVOEDIT, the menu page editor: its entry point, its program-wide state and its routines; each
// concern lives in its own file.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kit/console/commands.h"
#include "kit/console/data_lock.h"
#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/draw/draw.h"
#include "kit/files/file_table.h"
#include "kit/frame/frame.h"
#include "pageedit/colours.h"
#include "pageedit/entry.h"
#include "pc/machine.h"

namespace pageedit {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

inline constexpr std::string_view kAppFileName = "APP.DAT";
inline constexpr std::string_view kTreeFileC = "CDIRTREE.001";
inline constexpr std::string_view kTreeFile = "DIRFILE1.DAT";

// A click spot that stands for a key; the label is the on-screen text it covers.
using HotSpot = kit::Command<pc::KeyCode>;

// The list picker's box: top row, most rows shown, left column, width, the frame, arrow and item
// colours and the shadow attribute.
struct PickerBox {
  int top, most_rows, left, width;
  int frame, arrows, item;
  std::uint8_t shadow;
};

// The items of a list picker, asked for as they are shown: item `n` from 1, null past the last.
// A list read from a file is so read only as far as it is shown.
using PickerItems = std::function<const std::string*(int n)>;

class PageEditor {
 public:
  PageEditor(pc::Machine& machine, std::string command_line);
  kit::RunResult Run();

 private:
  // page_editor.cpp: the main loop and the option menu's dispatch.
  void MainLoop();
  bool RunOption(int item);  // false when the item is none of the seven

  // page_file.cpp: APP.DAT, the page file and the password file.
  void ReadPageName();
  void HoldPage();
  void LoadPage();
  bool PageFileMissing();
  bool ReadEntry(int file, Entry& entry);  // false at the end of the entries
  void WritePage();
  void ReplaceQuotedFile(std::string_view dos_name,
                         const std::vector<std::vector<kit::QuotedItem>>& lines);
  std::string PasswordFileName() const;
  Entry& At(int n) { return entries_[static_cast<std::size_t>(n - 1)]; }

  // screen.cpp: the frame, the option menu box and the drawing helpers.
  void DrawFrame();
  struct MenuChoice {
    int item;  // 1 to count, 0 for quit, -1 for a click beside the items
    int row;
  };
  MenuChoice MenuBox(const std::vector<std::string_view>& items, std::string_view title,
                     int first_row, int column);
  void Colour(int foreground, int background = 0) { kit::SetColour(k_, foreground, background); }
  void Slot(pageedit::Slot slot) { Colour(scheme_[slot]); }
  void Plain() { kit::SetColour(k_, kit::kPlainText); }
  void Inverse() { kit::SetColour(k_, kit::kInverseText); }
  void ClearStatusBar();
  void StatusBar(int column, std::string_view text);
  // The three-row dialog box " ╔═…═╗ " with `width` cells inside, from `column`.
  void DialogBox(int top, int column, int width, int colour);
  void Shadow(int top, int left, int bottom, int right, int attribute);
  // Waits for a key, a click on one of `spots` standing for its key; the text comes back in
  // upper case.
  std::string WaitUpperKey(std::initializer_list<HotSpot> spots);

  // passwords.cpp: the password entry and check dialogs.
  void EnterPassword(double& check, std::string& field);
  bool CheckPassword(double check, const std::string& field);  // false: access denied
  bool CheckEntryPassword(const Entry& entry);                 // true for an open entry
  struct TypedPassword {
    std::string text;  // the keys' texts joined
    int keys = 0;
  };
  // Keys up to Enter, each shown at `column` + its number; keys that cannot be stored beep. The
  // entry dialog stops at the sixth key, the check dialog beeps from the seventh on.
  TypedPassword ReadPassword(int row, int column, bool stop_at_six, int foreground);

  // list_picker.cpp: the list picker and its four lists. The picker answers the item chosen
  // (from 1) or 0, the drive, directory and file lists the line chosen or nothing.
  int ListPicker(const PickerItems& items, std::string_view heading, const PickerBox& box);
  struct PickerView;
  class ArrowRepeat;
  void DrawPickerFrame(const PickerView& view, std::string_view heading);
  void DrawPickerRows(const PickerView& view);
  void MovePicker(PickerView& view, int step);
  int RunPicker(PickerView& view);
  int ApplicationsList();
  std::string DriveList();
  std::string DirectoryList(std::string& drive);
  std::string FileList(const std::string& directory, std::string& drive);

  // entry_editor.cpp: option 1 and the entry form.
  void EditEntries();
  // Draws the form with the operation's row-3 line, picks an entry and checks its password;
  // 0 when none was picked or access was denied, else the entry, prepared on the form.
  int PickEntry(std::initializer_list<kit::TextRun> operation);
  void DrawEntryForm();
  void PrepareEntry(Entry& entry);
  void ShowFields(Entry& entry);
  bool SaveEntry(Entry& entry, int& field);  // false: editing resumes at `field`
  void PickForField(Entry& entry, int field);

  // listing.cpp: option 3, the listing with its sort.
  void ListEntries();
  void DrawListing();
  void SortEntries();
  void SaveSortedList();

  // deleting.cpp: options 2 and 6.
  void DeleteEntry();
  void DeletePage();

  // print.cpp: option 5.
  void PrintEntries();
  void PrintPage();

  // title_dialogs.cpp: the new page's title, option 4 and option 7.
  void NewPageTitle();
  void ChangeTitle();
  void PagePassword();
  void TitleDialogBox();

  kit::Context k_;
  kit::ColourScheme scheme_ = kit::StandardScheme(15);
  std::string page_name_;
  kit::DataLock page_lock_;  // on the page named by held_page_, for the rest of the run
  std::string held_page_;
  std::string page_title_;
  std::array<Entry, kEntries> entries_;
  int entry_limit_ = kEntries + 1;
};

}  // namespace pageedit
