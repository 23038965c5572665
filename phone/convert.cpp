// SPDX-License-Identifier: MIT
// Carrying an old PHONE.DAT over into DIALER.DAT, once, on the first start without DIALER.DAT.
#include <array>

#include "kit/console/keyboard.h"
#include "kit/console/screen.h"
#include "kit/draw/draw.h"
#include "phone/program.h"

namespace phone {
namespace {

// Explains the new number format on a full-screen notice, waits for the user to choose, and only
// then touches the data files. The existence of DIALER.DAT is the sole record that the conversion
// is done, so it is tested first and written before the old file is renamed. Aborting ends the
// program by exception.
struct NoticeLine {
  int row, column;
  std::string_view text;
};
constexpr std::array<NoticeLine, 13> kNotice{{
    {4, 4, "NOTE !   This phone book/dialer module uses a new phone number format, if"},
    {5, 11, "you choose to continue, your old phone book data file  (PHONE.DAT)"},
    {6, 11, "will be converted to  the new format  (DIALER.DAT).  Your old data"},
    {7, 11, "file will be renamed to  PHONE.OLD.  Also because this  new module"},
    {8, 11, "actually dials the phone number, you may need to edit any existing"},
    {9, 11, "numbers to match the following formats."},
    {11, 12, "Long distance numbers outside your area:  1(555)555-0199"},
    {12, 49, "or:  1-555-555-0199"},
    {13, 49, "or:     15555550199"},
    {15, 12, " Long distance numbers inside your area:      1-555-0199"},
    {16, 49, "or:        15550199"},
    {18, 12, "                          Local numbers:        555-0199"},
    {19, 49, "or:         5550199"},
}};

}  // namespace

void PhoneBook::ConvertOldPhoneBook() {
  if (FileExists(kDirectoryName)) return;
  Plain();
  kit::ClearWindow(k_);
  kit::DrawBox(k_, 2, 2, 21, 79, kit::BoxLines::kDouble);
  for (const NoticeLine& line : kNotice) {
    kit::Locate(k_, line.row, line.column);
    kit::PutLine(k_, line.text);
  }
  // Row 21 is the bottom edge of the box, so the prompt sits in its border.
  kit::Say(k_, 21, 6, "[ (C)ontinue   (A)bort ]");
  kit::FileTable& files = k_.Files();
  // Any other key is ignored and the wait goes on.
  for (;;) {
    const std::string key = kit::WaitKey(k_);
    if (key == "C" || key == "c") break;
    if (key == "A" || key == "a") {
      files.CloseAll();
      // Nothing has been converted yet, so the notice appears again at the next start.
      throw kit::ProgramEnd{};
    }
  }

  // Written in one replace through the work file, so an interrupted conversion leaves no partial
  // DIALER.DAT behind and runs again at the next start.
  const int old_file = files.FreeFileNumber();
  // Opened only to count the records from the file's length; the contents are read in one piece
  // after it is closed.
  files.Open(old_file, kOldDirectoryName, kit::FileMode::kRandom, OldPhoneEntry::kSize);
  const long n = RecordCount(old_file, OldPhoneEntry::kSize);
  files.Close(old_file);
  const std::string converted =
      ConvertedRecords(files.ReadWholeFile(kOldDirectoryName), static_cast<std::size_t>(n));
  const kit::HistoryOperation converting(files, "convert");
  // The new file must be complete before the old one loses its name; in the reverse order, a stop
  // in between would leave the next start without a PHONE.DAT to convert.
  files.WriteWholeFile(kDirectoryName, converted, kWorkName);
  files.Replace(kOldDirectoryName, "PHONE.OLD");
}

}  // namespace phone
