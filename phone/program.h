// SPDX-License-Identifier: MIT
#pragma once
// TAVOPHON, the phone book: a directory of names, addresses and phone numbers in DIALER.DAT.
// Its entry point, its program-wide state and its routines; each concern lives in its own file.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "kit/console/commands.h"
#include "kit/console/data_lock.h"
#include "kit/console/screen.h"
#include "kit/context/context.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "kit/frame/frame.h"
#include "kit/list/list_window.h"
#include "kit/mouse/mouse.h"
#include "pc/machine.h"
#include "phone/colours.h"
#include "phone/matching.h"
#include "phone/modem_settings.h"
#include "phone/records.h"
#include "phone/serial/serial_driver.h"

namespace phone {

kit::RunResult Run(pc::Machine& machine, std::string command_line);

inline constexpr std::string_view kDirectoryName = "DIALER.DAT";
inline constexpr std::string_view kOldDirectoryName = "PHONE.DAT";
inline constexpr std::string_view kWorkName = "temp.tmp";
inline constexpr int kPageRows = 13;
inline constexpr int kExitAfterFailure = 1;  // the status of a run left from the failure report

// The list window of the main screen over the directory; loaded counts the page buffer's
// filled slots.
struct DirectoryWindow : kit::ListWindow {
  DirectoryWindow() : kit::ListWindow{kPageRows} {}
  int count = 0;  // live entries; the file may hold stale records beyond them
};
inline constexpr int kFirstListRow = 7;  // screen row of list row 1

// The pointer of the search form and the sort menu, and the track it runs on.

// What a click on the main screen's key help stands for: a key, or a scroll spot that runs on
// the spot.
using MainAction = std::variant<pc::KeyCode, kit::ListStep>;

class PhoneBook {
 public:
  PhoneBook(pc::Machine& machine, std::string command_line);
  kit::RunResult Run();

 private:
  // What the main screen's key loop leaves for: the program, or a command run outside it.
  enum class Next { kLeave, kLocate, kPrint, kSort };

  // phone_book.cpp: start-up, main loop and its error policy.
  // The failure that made the user leave, or empty when the user left through Esc.
  std::string RunMainLoop();
  void MainLoop();
  void CloseAfterFailure();
  // Shows the failure; false when the user then leaves with Esc.
  bool ReportFailure(const kit::ServiceError& e);

  // directory.cpp
  void OpenDirectory();
  void LoadPage();
  void CompactDirectory();
  // Every record of DIALER.DAT in order, as its PhoneEntry::kSize bytes within a block read
  // under `file`; false when `visit` asked to stop. The file stays open.
  bool ScanDirectory(int file, const std::function<bool(std::string_view record)>& visit);
  long RecordCount(int file, std::size_t record_size);
  bool FileExists(std::string_view dos_name) { return kit::FileExists(k_, std::string(dos_name)); }

  // main_screen.cpp
  void DrawMainScreen();
  void DrawRow(int row, bool highlight);
  void DrawRows();
  // The whole main screen, the highlight on the bottom-of-file row.
  void ShowListEnd();
  void ClearMessageLine();
  void PutTableLine(int row, char kind, int frame_colour);
  void PutEntryLine(const PhoneEntry& e);
  void Slot(phone::Slot slot) { kit::SetColour(k_, scheme_[slot], 0); }
  void Plain() { kit::SetColour(k_, kit::kPlainText); }
  void Inverse() { kit::SetColour(k_, kit::kInverseText); }
  std::optional<MainAction> MainCommandAt(int row, int column) const;
  void ShowChosen(char letter);  // the row-3 command of that letter in 0 on the frame colour

  // browse.cpp
  Next BrowseLoop();
  void Scroll(kit::ListStep step);
  std::optional<pc::KeyCode> ClickedCommand(int row, int column);
  void Quit();

  // edit_entry.cpp
  void ChangeEntry(int row, long record);
  void InsertEntry();
  void DeleteEntry();

  // search.cpp
  void DrawSearchForm();
  void LocateOrPrint(bool print);
  void StartSearchForm(bool mouse);
  int MoveSearchPointer(int pointer_row, int step, bool mouse);
  void EditCriterionAt(int row);
  bool LeaveSearchForm(int row, bool print, bool mouse);
  void InputCriterion(std::string& text, int column, int width, int mode);
  void SearchList();
  void DrawSearchHead();
  void WaitToContinue();
  // The item chosen, from 1; 0 for Esc.
  int PopupMenu(std::span<const std::string_view> items, std::string_view title, int top,
                int column);

  // sort.cpp
  void SortDirectory();

  // print.cpp
  void PrintEntries();
  bool WaitForPrinter();  // true when the user gave up with Esc
  void LabelSetup();
  void PrintPageHeader(int page);
  void PrintPageFooter();
  void PromptBox();
  // A mouse button held on one of the prompt's commands; nothing elsewhere.
  std::optional<pc::KeyCode> PromptClick(std::span<const kit::Command<>> prompt);
  void DrawPromptCommand(const kit::Command<>& command,
                         phone::Slot key_slot);  // the rest in 7 on 0
  void PrintEntryLine(const PhoneEntry& e);
  void PrintLabel(const PhoneEntry& e);
  void PrintTestLabel();

  // convert.cpp
  void ConvertOldPhoneBook();

  kit::Context k_;
  kit::DataLock lock_;
  kit::ColourScheme scheme_ = kit::StandardScheme(16);
  ModemSettings modem_;
  SerialDriver serial_{k_.Machine()};  // closes its ports when the program ends
  DirectoryWindow list_;
  kit::MousePixels last_mouse_;  // as MouseRaw last reported it; each pass moves the pointer back
  std::array<PhoneEntry, kPageRows> page_{};
  Criteria criteria_;
  int directory_file_ = 0;
  int exit_code_ = 0;  // of every EditLine call, passed in again as the next call's mode
};

}  // namespace phone
