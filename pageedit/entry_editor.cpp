// SPDX-License-Identifier: MIT
// Option 1: pick an entry, edit its seven fields on the form (F2 lists drives, directories and
// files), save with F1 or leave with Esc. The form and its preparation serve the delete screen too.
#include <array>

#include "kit/console/screen.h"
#include "kit/console/system.h"
#include "kit/console/text.h"
#include "kit/draw/box_glyphs.h"
#include "kit/draw/draw.h"
#include "kit/editfield/editfield.h"
#include "kit/editline/exit_codes.h"
#include "kit/mouse/mouse.h"
#include "kit/region/region.h"
#include "pageedit/program.h"
#include "pageedit/scramble.h"

namespace pageedit {
namespace {

namespace code = kit::exit_code;

// Runs the form on which one entry of the page is edited. PickEntry draws the form, lets the user
// choose an entry and pads its texts to the field widths; EditEntries then goes from field to
// field, acting on the exit code each one ends with. The form works on the page's own entry, not
// on a copy, and SaveEntry turns the padded texts back into stored ones before writing the page.
// The order of these enumerators matters: they index the field table, and those from
// kPasswordWanted on are treated as Y/N answers.
enum FieldId { kTitle, kDrive, kDirectory, kRunFile, kPasswordWanted, kFastLoad, kParameters };
constexpr int kFieldCount = 7;

struct Field {
  int row;
  int column;
  std::size_t width;
  std::string_view label;  // from column 4
  std::string_view help;
  int help_column;
  std::string_view hint;  // after "Press <F2"; none for fields without a list
  int hint_column;
};
constexpr std::array<Field, kFieldCount> kFields{{
    {8,
     16,
     kTitleWidth,
     "     Title:>",
     "Enter the name or title you want to show up on the applications menu list.",
     4,
     {},
     0},
    {10, 16, 1, "     Drive:>",
     "Enter the letter that represents the drive this application is on.", 8, "> to List Drives.",
     41},
    {12, 17, kDirectoryWidth, " Directory:>",
     "Enter the name of the directory this application is located in.", 9, "> to List Directories.",
     39},
    {14, 16, kRunFileWidth, "  Run File:>",
     "Enter name of the file that runs this application. Do not include the extension.", 1,
     "> to List Files.", 42},
    {16,
     16,
     1,
     "  Password:>",
     "Do you want this application to be password protected ?",
     12,
     {},
     0},
    {18,
     16,
     1,
     " Fast Load:>",
     "If you are using DOS V3.x or higher answer this with a 'Y'.",
     11,
     {},
     0},
    {20,
     16,
     1,
     "Parameters:>",
     "A 'Y' here will cause a pause before execution to ask for command line parms.",
     3,
     {},
     0},
}};
constexpr int kLabelColumn = 4;
// Both attributes are the same, so a field looks alike while it is edited and after it is left.
constexpr kit::FieldStyle kFieldStyle{.exit_attribute = 0x70, .edit_attribute = 0x70};
// The F2 hint's dialog box: top row, first column and the width inside its frame. A click on
// the hint's row inside the frame counts as F2.
constexpr int kHintTop = 16, kHintColumn = 35, kHintWidth = 35;
constexpr int kHintRow = kHintTop + 1;
constexpr bool InHint(int row, int column) {
  // With the values above this accepts columns 37 to 71, the 35 cells inside the frame.
  return row == kHintRow && column >= kHintColumn + 2 && column <= kHintColumn + 1 + kHintWidth;
}
constexpr std::string_view kPickStatus =
    "Use up or down arrow keys to highlight. Press <enter> to select.";

// The row-3 line's click spots.
constexpr std::array<HotSpot, 2> kEditSpots{
    {{3, 6, "(ESC) to Abort", pc::key::kEsc}, {3, 55, "Press <F1> to Save.", pc::key::F(1)}}};

using namespace kit::glyph;

// Code letter to (password wanted, fast load), and back.
struct CodeFlags {
  std::string_view code, password, fast;
};
// Read in both directions: PrepareEntry looks up the flags by code, SaveEntry the code by flags.
// The four rows hold each pair of flags once, so a save finds exactly one code; password Y with
// fast load N gives code Y.
constexpr std::array<CodeFlags, 4> kCodes{
    {{"N", "N", "N"}, {"A", "Y", "Y"}, {"B", "N", "Y"}, {"Y", "Y", "N"}}};

// Returns a reference into the entry, so whatever is edited or assigned through it changes the
// entry itself.
std::string& FieldText(Entry& e, int field) {
  switch (field) {
    case kTitle:
      return e.title;
    case kDrive:
      return e.drive;
    case kDirectory:
      return e.directory;
    case kRunFile:
      return e.run_file;
    case kPasswordWanted:
      return e.password_wanted;
    case kFastLoad:
      return e.fast_load;
    default:
      return e.parameters;
  }
}

bool IsLetter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every field at its full width again, the drive at its letter.
void RefitFields(Entry& e) {
  e.title = Fit(e.title, kTitleWidth);
  // SaveEntry may already have made the drive "C:"; the one-cell field needs just "C".
  e.drive = Fit(e.drive.substr(0, 1), 1);
  e.directory = Fit(e.directory, kDirectoryWidth);
  e.run_file = Fit(e.run_file, kRunFileWidth);
}

}  // namespace

void PageEditor::DrawEntryForm() {
  Shadow(8, 4, 22, 79, scheme_[kShadowSlot]);
  Colour(scheme_[kStatusSlot]);
  kit::Say(k_, 7, 2,
           std::string(1, kDoubleTopLeft) + std::string(74, kDoubleHorizontal) + kDoubleTopRight);
  for (int row = 8; row <= 20; ++row)
    kit::Say(k_, row, 2, std::string(1, kDoubleVertical) + std::string(74, ' ') + kDoubleVertical);
  kit::Say(
      k_, 21, 2,
      std::string(1, kDoubleBottomLeft) + std::string(74, kDoubleHorizontal) + kDoubleBottomRight);
  for (const Field& f : kFields) {
    kit::SayRuns(k_, f.row, kLabelColumn, {{f.label}});
    // Labels are 12 characters long from column 4, so they end at column 15. Only the directory's
    // input starts at 17 instead of 16, and the gap gets a backslash, as the directory is kept
    // without its leading one.
    if (f.column > kLabelColumn + static_cast<int>(f.label.size())) kit::PutText(k_, "\\");
    kit::SayRuns(k_, f.row, f.column, {{std::string(f.width, ' '), kit::kInverseText}, {"<"}});
  }
  Inverse();
  kit::Say(k_, kFields[kPasswordWanted].row, kFields[kPasswordWanted].column, "N");
  kit::Say(k_, kFields[kFastLoad].row, kFields[kFastLoad].column, "Y");
  kit::Say(k_, kFields[kParameters].row, kFields[kParameters].column, "N");
}

void PageEditor::PrepareEntry(Entry& e) {
  Plain();
  // Blanks columns 19 to 62 only, which spares the Fast Load input at column 16 and its "<" at 17.
  for (int row = 17; row <= 19; ++row) kit::Say(k_, row, 19, std::string(44, ' '));
  e.title = Fit(e.title, kTitleWidth);
  // An empty stored drive shows as a blank, so the blank-drive rule applies at save.
  e.drive = Fit(e.drive.substr(0, 1), 1);
  e.directory = Fit(e.directory, kDirectoryWidth);
  // The mark in front of the run file becomes the Parameters flag here, and SaveEntry puts it
  // back. It has to come off before the name is fitted, or it would take up one of the 60
  // characters.
  const bool marked = !e.run_file.empty() && e.run_file[0] == kParametersMark;
  if (marked) e.run_file.erase(0, 1);
  e.parameters = marked ? "Y" : "N";
  e.run_file = Fit(e.run_file, kRunFileWidth);
  // A code outside the table matches no row and leaves both flags as they were.
  for (const CodeFlags& c : kCodes)
    if (e.code == c.code) {
      e.password_wanted = c.password;
      e.fast_load = c.fast;
    }
  ShowFields(e);
}

// Expects texts already padded to full width; a shorter one would leave old characters standing
// behind it.
void PageEditor::ShowFields(Entry& e) {
  Inverse();
  for (int i = 0; i < kFieldCount; ++i)
    kit::Say(k_, kFields[i].row, kFields[i].column, FieldText(e, i));
}

int PageEditor::PickEntry(std::initializer_list<kit::TextRun> operation) {
  DrawFrame();
  DrawEntryForm();
  kit::SayRuns(k_, 3, 6, {{"("}, {"ESC", scheme_[kKeyNameSlot]}, {") to Abort    "}});
  kit::PutRuns(k_, operation);
  StatusBar(7, kPickStatus);
  kit::MouseShow(k_);
  const int n = ApplicationsList();
  kit::MouseHide(k_);
  // The test for 0 comes first, so the password check is never asked about an entry that was not
  // chosen.
  if (n == 0 || !CheckEntryPassword(At(n))) {
    Plain();
    return 0;
  }
  // The entry's values reach the form only after the password check has passed.
  PrepareEntry(At(n));
  kit::WaitForRelease(k_);
  return n;
}

void PageEditor::EditEntries() {
  const int n = PickEntry({{"         Edit         ", scheme_[kKeySlot]},
                           {"         Press <"},
                           {"F1", scheme_[kKeyNameSlot]},
                           {"> to Save."}});
  if (n == 0) return;
  Entry& e = At(n);
  kit::MouseShow(k_);

  // The loop has no end condition: it is left by Esc or by a save that succeeds.
  for (int field = kTitle;;) {
    const Field& f = kFields[static_cast<std::size_t>(field)];
    StatusBar(f.help_column, f.help);
    if (!f.hint.empty()) {
      DialogBox(kHintTop, kHintColumn, kHintWidth, scheme_[kBoxSlot]);
      kit::SayRuns(k_, kHintRow, f.hint_column, {{"Press <"}, {"F2", scheme_[kKeySlot]}, {f.hint}});
    }
    std::string& text = FieldText(e, field);
    const std::string before = text;
    int exit = kit::EditField(k_, text, {.row = f.row, .column = f.column, .style = kFieldStyle})
                   .exit_code;
    // A click ends the field; the next one must not take the still-held button as a new one.
    if (exit >= code::kLeftClick) kit::WaitForRelease(k_);
    const kit::MouseCell m = kit::MouseState(k_);
    // A click on one of the row-3 spots is turned into the exit code of its key, the character or
    // else the negated scan code, so the branches below treat click and key alike.
    if (exit == code::kLeftClick)
      if (auto spot = kit::CommandAt(kEditSpots, m.row, m.column))
        exit = spot->ch ? spot->ch : -spot->scan;
    if (!f.hint.empty()) {
      if (exit == code::kLeftClick && InHint(m.row, m.column)) exit = code::F(2);
      // The hint is wiped after each field that has one, since the next field may have none.
      kit::FillRegion(k_, kHintTop, kHintColumn, kHintTop + 2, kHintColumn + kHintWidth + 3, 7);
    }
    // An exit code from 32 to 255 is a typed character. A 5, for example, brings back the old
    // drive and beeps, and the loop stays on this field.
    if (field == kDrive && exit >= 32 && exit <= 255 && !IsLetter(exit)) {
      // Only a drive letter goes into the drive field.
      text = before;
      Inverse();
      kit::Say(k_, f.row, f.column, text);
      kit::Beep(k_);
      continue;
    }
    // Directories and files can be listed only once a drive is set. With a blank drive, F2 falls
    // through to the last branch and just moves on to the next field.
    if (exit == code::F(2) &&
        (field == kDrive || ((field == kDirectory || field == kRunFile) && e.drive != " "))) {
      StatusBar(7, kPickStatus);
      kit::WaitForRelease(k_);
      PickForField(e, field);
      continue;
    }
    // An answer that is neither Y nor N becomes the field's default: an X turns into N for the
    // password and the parameters, but into Y for fast load.
    if (field >= kPasswordWanted) {
      const char c = kit::UpperAscii(text.empty() ? ' ' : text[0]);
      if (field == kPasswordWanted) text = c == 'Y' ? "Y" : "N";
      if (field == kFastLoad) text = c == 'N' ? "N" : "Y";
      if (field == kParameters) text = c == 'Y' ? "Y" : "N";
      Inverse();
      kit::Say(k_, f.row, f.column, text);
    }
    if (exit == code::kEsc) {
      kit::MouseHide(k_);
      Plain();
      return;
    }
    if (exit == code::kUp) {
      // Adding one less than the count steps back without going negative: from field 0 it gives 6,
      // the last one.
      field = (field + kFieldCount - 1) % kFieldCount;
    } else if (exit == code::F(1)) {
      // When the save is refused, SaveEntry has already set field to the one that needs an answer,
      // and the loop continues there.
      if (SaveEntry(e, field)) return;
      kit::MouseShow(k_);
    } else {
      field = (field + 1) % kFieldCount;
    }
  }
}

void PageEditor::PickForField(Entry& e, int field) {
  if (field == kDrive) {
    const std::string picked = DriveList();
    // A blank row of the list is no drive.
    if (!picked.empty() && picked[0] != ' ') e.drive = picked.substr(0, 1);
  } else if (field == kDirectory) {
    const std::string picked = DirectoryList(e.drive);
    e.drive = e.drive.substr(0, 1);
    if (!picked.empty()) {
      // Drops the drive, colon and backslash, so "C:\DOS" becomes "DOS"; the min keeps a shorter
      // text from making substr throw.
      const std::string directory = picked.substr(std::min<std::size_t>(3, picked.size()));
      if (directory.size() > kDirectoryWidth)
        kit::Beep(k_);  // cutting it would name another directory
      else
        e.directory = Fit(directory, kDirectoryWidth);
    }
  } else {
    const std::string picked = FileList(e.directory, e.drive);
    e.drive = e.drive.substr(0, 1);
    // The run file is kept without its extension: "GAME.EXE" becomes "GAME", and a name without a
    // dot stays whole.
    if (!picked.empty()) e.run_file = Fit(picked.substr(0, picked.find('.')), kRunFileWidth);
  }
}

// Checks title, drive and run file in that order and stops at the first blank one; an empty
// directory is accepted. Returns true only after the page has been written.
bool PageEditor::SaveEntry(Entry& e, int& field) {
  // Quotes go first, so a title of a lone quote counts as empty.
  e.title = Trim(Unquoted(e.title));
  // By the time a check fails, some texts are already trimmed, so they are padded and shown again
  // before the user goes back to the field.
  const auto resume = [&](int at) {
    RefitFields(e);
    ShowFields(e);
    field = at;
    return false;
  };
  if (e.title.empty()) return resume(kTitle);
  const char letter = e.drive.empty() ? ' ' : e.drive[0];
  e.drive = std::string(1, kit::UpperAscii(letter)) + ":";
  // A blank drive is not saved as it stands: C is put into the field and the user is returned
  // there to confirm or change it.
  if (letter == ' ') {
    e.drive = "C";
    return resume(kDrive);
  }
  e.directory = Trim(Unquoted(e.directory));
  e.run_file = Trim(Unquoted(e.run_file));
  if (e.run_file.empty()) return resume(kRunFile);
  e.password_wanted = kit::UpperAscii(e.password_wanted);
  e.fast_load = kit::UpperAscii(e.fast_load);
  e.parameters = kit::UpperAscii(e.parameters);
  // Added after the test for an empty name, so the mark alone never passes as a run file. The
  // stored text can be one character longer than the field.
  if (e.parameters == "Y") e.run_file.insert(0, 1, kParametersMark);
  // Any earlier password is dropped on each save; if protection is still wanted, it is entered
  // anew below.
  e.check = 0;
  e.password = std::string(NoPasswordMark());
  e.code = "B";
  kit::MouseHide(k_);
  if (e.password_wanted == "Y") EnterPassword(e.check, e.password);
  for (const CodeFlags& c : kCodes)
    if (e.password_wanted == c.password && e.fast_load == c.fast) e.code = c.code;
  // The page title gets the same quote removal as the entry's texts, because WritePage follows.
  page_title_ = Unquoted(page_title_);
  WritePage();
  Plain();
  return true;
}

}  // namespace pageedit
