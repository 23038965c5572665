// SPDX-License-Identifier: MIT
#pragma once
// The key handling both line field editors share: one field on one screen row, edited in screen
// memory through the region primitives, so a CGA gets its retrace wait on every access.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/keys.h"

namespace kit {

class Context;
struct RememberedField;

class FieldKeys {
 public:
  // `entry_text` is the caller's text: what a fresh start and Alt-R draw. Flags are 1 for on.
  // `refused` (kept by reference): typed characters that only sound a beep.
  FieldKeys(Context& k, RememberedField& field, const std::string& entry_text, int numeric,
            int upper_case, std::uint8_t edit_attribute, std::string_view refused = {});

  // Geometry on the active page, the caller's cursor shape saved and the insert flag taken from
  // its height, the text drawn, the cursor on the first cell. An empty text restores the shape,
  // forgets the field and returns false.
  bool FreshStart(int row, int column);
  // Back on the remembered field as the screen shows it: this call's edit attribute on every
  // cell, the insert flag kept, the cursor on `cursor_column` (moved onto the field).
  void Resume(int cursor_column);

  bool Contains(int row, int column) const;
  int CursorColumn() const;
  void PlaceCursor(int column);  // moved onto the field's first or last cell when outside
  // Cursor shape for the insert flag and the adapter, and the cursor on its cell.
  void ShowCursor();

  // One key; the exit code when it ends the edit.
  std::optional<int> Handle(pc::KeyCode key);

  // The end of an edit: text and trimmed length from the screen, the exit attribute on the
  // field, the saved cursor shape back. The cursor stays where it is and is remembered.
  void Finish(std::string& text, int& length, std::uint8_t exit_attribute);

 private:
  std::uint32_t Offset(int column) const;
  int Width() const;
  std::uint8_t Shown(std::uint8_t ch) const;  // a-z as A-Z under the upper-case flag
  std::uint8_t CharAt(int column);
  void PutChar(int column, std::uint8_t ch);
  int TrimmedLength();
  void DrawEntryText();
  void DeleteAtCursor();
  std::optional<int> HandleExtended(std::uint8_t scan);
  std::optional<int> HandleCharacter(std::uint8_t ch);

  Context& k_;
  RememberedField& f_;
  const std::string& entry_text_;
  bool numeric_;
  std::string_view refused_;
};

}  // namespace kit
