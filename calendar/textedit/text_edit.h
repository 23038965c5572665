// SPDX-License-Identifier: MIT
#pragma once
// EditText: a list of text lines edited inside a window of the screen, with word wrap at a right
// margin, scrolling both ways, tab stops, line insert and delete, and the mouse placing the
// cursor. It runs modally (until Esc) or polled (one key per call, so the caller sees each key
// before the editor acts on it). Nothing in it knows about notes.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {
class Context;
}

namespace calendar {

// Shared with the caller: the first five fields are the caller's; the editor keeps the rest.
struct EditArea {
  int rows = 0;
  int width = 0;
  int wrap_column = 0;  // 0: no wrapping
  int tab_width = 0;
  int colour = 0;  // attribute of the text; 255 keeps the screen's colours
  int screen_column = 0;
  int left_column = 0;  // first text column shown
  int column = 0;       // of the cursor, in the text
  int screen_row = 0;
  int top_line = 0;  // first line shown
  int line = 0;      // of the cursor
  int presses = 0;
  int mouse_row = 0;
  int mouse_column = 0;
  int key_not_handled = 0;  // -1 when the key just processed is none the editor acts on
  int insert_state = 0;     // 0 or -1 insert, 1 overwrite; the mode is stored back here
  int changed = 0;          // -1 once the text changed; only the caller clears it
  int last_line = 0;        // the last line in use, 0 when all are empty
  int status = 0;           // kStatusNormal, kStatusLowMemory, kStatusOverflow
};

// What a call does (the action going in).
enum class EditAction {
  kModal,    // initialise, reflow, edit until Esc
  kStart,    // initialise, reflow, act on the key, draw
  kReflow,   // reflow, act on the key, draw
  kNextKey,  // act on the key, then look once for the next one
  kRewrap,   // rewrap the cursor line (new margin), act, draw
  kRestore,  // put back the screen saved at initialisation
};

inline constexpr int kStatusNormal = 0, kStatusLowMemory = 1, kStatusOverflow = 2;

// A left click in the window, as the key the call hands back.
inline const std::string kMouseClickKey{'\0', '\3'};

class TextEditor {
 public:
  explicit TextEditor(kit::Context& k) : k_(k) {}
  // `text` holds lines 1 to its last index; element 0 is never edited.
  void EditText(std::vector<std::string>& text, std::string& key, EditAction& action,
                EditArea& area);

 private:
  // text_edit.cpp: the calls, the view, drawing and reading keys.
  void Initialise();
  void Prepare(EditAction action);
  // Acts on one key; false when it was Esc in modal use, which ends the edit.
  bool ActOnKey(const std::string& key);
  void AfterKey();
  std::string ReadKey();
  void EnsureVisible();
  void ShowCursor();
  void ApplyCursorShape(int visible);
  void Redraw();
  // Lines `first` to `first + count - 1` on their window rows, text columns from `text_column`,
  // `columns` of them, from the screen column `screen_column`.
  void PrintRows(int first, int count, int text_column, int columns, int screen_column,
                 std::uint8_t attribute);
  void PrintRow(int line);
  void RestoreScreen();
  int WindowLastLine() const;
  int WindowLastColumn() const;
  std::uint8_t Colour() const;

  // key_actions.cpp: what each key does.
  void TypeText(char c);
  void ControlKey(char c);
  void ExtendedKey(std::uint8_t scan);
  void Backspace();
  void Enter();
  void Tab();
  void ShiftTab();
  void DeleteCursorLine();
  void InsertEmptyLine();
  void Up();
  void Down();
  void Left();
  void Right();
  void WordLeft();
  void WordRight();
  void Home();
  void CtrlPgDn();
  void Delete();
  bool SecondKeyWaiting(std::uint8_t scan);
  void MarkModified();
  bool CharacterInsideLine() const;

  // wrap.cpp: word wrap and the line list.
  void WrapForward(int from);
  int WrapBackward(int from);  // the line it stopped on
  int Fit(int below, int room) const;
  void Reflow(int from);
  void InsertLine(int at, std::string text);
  void DeleteLine(int at);
  bool Wrapping() const;
  int HardBreakIn(int line) const;  // position from 1, 0 when none

  std::string& Line(int n) { return (*text_)[static_cast<std::size_t>(n)]; }
  const std::string& Line(int n) const { return (*text_)[static_cast<std::size_t>(n)]; }
  int Length(int n) const { return static_cast<int>(Line(n).size()); }

  kit::Context& k_;
  std::vector<std::string>* text_ = nullptr;
  EditArea* a_ = nullptr;
  bool modal_ = false;
  bool insert_ = true;
  int lowest_text_code_ = 32;  // 0 right after Ctrl-P: the next key is text whatever its code
  int previous_margin_ = 0;
  int ub_ = 0;
  int hard_break_ = -1;   // 255 while wrapping, else none
  int bottom_scan_ = 12;  // the cursor's bottom scan line
  int cell_height_ = 8;   // mouse pixels per text row
  int screen_rows_ = 25;
  bool redraw_ = false;
  bool modified_ = false;
  int modified_line_ = 0;
  std::vector<std::uint16_t> saved_screen_;
};

}  // namespace calendar
