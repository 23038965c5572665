// SPDX-License-Identifier: MIT
// Printing the matching entries on the first parallel printer: a paged list of 66-line pages,
// or continuous six-line address labels.
#include <array>

#include "kit/console/commands.h"
#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/printer.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/dosfile/dosfile.h"
#include "kit/draw/draw.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {
namespace {

// Prints the directory entries that match the current criteria, as a paged list or as labels.
// PrintEntries asks for the form, waits for the printer, then reads the directory file from first
// record to last and sends each match to PrintEntryLine or PrintLabel. Prompts poll the keyboard
// first and then the mouse, and PromptClick turns a click into the key it stands for, so both take
// one path. The criteria must be filled in before PrintEntries runs.
constexpr int kEntriesPerPage = 50;
const std::string kRule(80, '=');

// The prompts on row 23 of the prompt box.
constexpr std::array<kit::Command<>, 3> kPrintTo{{{23, 30, "(P)aper", pc::key::Letter('P')},
                                                  {23, 40, "(L)abels", pc::key::Letter('L')},
                                                  {23, 52, "(ESC)", pc::key::kEsc}}};
constexpr kit::Command<> kWhenReady{23, 40, "<ENTER>", pc::key::kEnter};
constexpr std::array<kit::Command<>, 2> kLabelChoice{
    {{23, 22, "(C)ontinue", pc::key::Letter('C')},
     {23, 42, "(T)est Labels", pc::key::Letter('T')}}};

// A typed key's character in upper case; 0 for none or an extended key.
char TypedLetter(const std::optional<pc::KeyCode>& key) {
  return key ? kit::UpperAscii(static_cast<char>(key->ch)) : '\0';
}

}  // namespace

void PhoneBook::PromptBox() {
  Slot(kBottomBox);
  kit::DrawBox(k_, 22, 1, 24, 79, kit::BoxLines::kDouble);
}

// Gives nothing without a mouse, without a pressed button or when the click misses the prompt. It
// reports the button's state, not a new press, so a held button counts again on every call until
// the caller waits for its release.
std::optional<pc::KeyCode> PhoneBook::PromptClick(std::span<const kit::Command<>> prompt) {
  if (!kit::MousePresent(k_)) return std::nullopt;
  const kit::MousePixels r = kit::MouseRaw(k_);
  if (r.buttons == 0) return std::nullopt;
  const auto [row, column] = kit::CellAtPixel(r.x_px, r.y_px);
  return kit::CommandAt(prompt, row, column);
}

void PhoneBook::DrawPromptCommand(const kit::Command<>& command, phone::Slot key_slot) {
  kit::DrawCommand(k_, command, {7, 0, scheme_[key_slot], 0});
}

void PhoneBook::PrintEntries() {
  PromptBox();
  Plain();
  kit::Say(k_, 23, 21, "Print to ");
  DrawPromptCommand(kPrintTo[0], kWarning);
  kit::PutText(k_, " - ");
  DrawPromptCommand(kPrintTo[1], kWarning);
  kit::PutText(k_, " or ");
  DrawPromptCommand(kPrintTo[2], kTitle);

  kit::MouseShow(k_);
  char choice = 0;
  while (choice != 'P' && choice != 'L') {
    std::optional<pc::KeyCode> key = kit::PollKeyCode(k_);
    if (!key) key = PromptClick(kPrintTo);
    if (key && key->ch == pc::key::kEsc.ch) {
      kit::MouseHide(k_);
      return;
    }
    // No key gives 0, which keeps the loop going; a lower-case p or l counts like the capital.
    choice = TypedLetter(key);
  }
  const bool labels = choice == 'L';
  kit::MouseHide(k_);
  // "(L)abels" and the next prompt's "<ENTER>" both start at column 40 of row 23. A button still
  // held would confirm the printer prompt before the user could read it.
  kit::WaitForRelease(k_);
  if (WaitForPrinter()) return;
  PromptBox();

  int page = 1;
  if (labels) {
    // WaitForPrinter returns with the button possibly still down on "<ENTER>", whose cells overlap
    // "(T)est Labels" from column 42. Without the wait that click would print test labels.
    kit::WaitForRelease(k_);
    LabelSetup();
  } else {
    Slot(kWarning);
    kit::Say(k_, 23, 25, "Printing.     Please Wait !!");
    PrintPageHeader(page);
  }

  kit::FileTable& files = k_.Files();
  constexpr int kFile = 1;
  files.Open(kFile, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  const long total = RecordCount(kFile, PhoneEntry::kSize);
  const Matcher matcher(criteria_);
  // Holds the next free entry line of the page, so it is one more than the entries printed there:
  // after 50 entries it is 51 and the page is full.
  int lines = 1;
  for (long record = 1; record <= total; ++record) {
    const std::string bytes = files.ReadNextRecord(kFile);
    if (!matcher.Matches(bytes)) continue;
    const PhoneEntry e = PhoneEntry::Parse(bytes);
    // Esc stops before the next entry goes out; a list page stays without its footer. Asked only
    // here, as each poll waits a moment for input.
    if (kit::PolledEsc(k_)) {
      files.CloseAll();
      return;
    }
    ++lines;
    if (labels)
      PrintLabel(e);
    else
      PrintEntryLine(e);
    if (!labels && lines == kEntriesPerPage + 1) {
      PrintPageFooter();
      // When the last record fills the page, the job ends here, and no header for a further page
      // goes out.
      if (record == total) {
        files.CloseAll();
        return;
      }
      lines = 1;
      PrintPageHeader(++page);
    }
  }
  if (!labels) {
    // Fills the last page so that the footer lands at the same height as on the others. After 3
    // entries lines is 4, and 47 blank lines make up the 50. Without a match the page holds 50
    // blank lines.
    for (; lines <= kEntriesPerPage; ++lines) kit::PrintLine(k_);
    PrintPageFooter();
  }
  files.CloseAll();
}

// Returns true when the user gives up with Esc, and PrintEntries then stops before opening the
// file. Once the printer is ready, any other key goes on, while a click must hit "<ENTER>". Until
// then the printer is asked again each round.
bool PhoneBook::WaitForPrinter() {
  PromptBox();
  for (;;) {
    if (kit::PrinterReady(k_, 1)) {
      Plain();
      kit::Say(k_, 23, 20, "Set Printer.  Press ");
      DrawPromptCommand(kWhenReady, kPrinterPrompt);
      kit::PutText(k_, " when ready !");
      kit::MouseShow(k_);
      for (;;) {
        std::optional<pc::KeyCode> key = kit::PollKeyCode(k_);
        if (!key) key = PromptClick({&kWhenReady, 1});
        if (!key) continue;
        kit::MouseHide(k_);
        return key->ch == pc::key::kEsc.ch;
      }
    }
    Slot(kWarning);
    kit::Say(k_, 23, 20, "      Printer is not Ready !!           ");
    if (kit::PolledEsc(k_)) return true;
  }
}

// Lets the user line up the label stock with test labels, as often as needed. Only C, typed or
// clicked, leaves the loop; Esc has no effect here.
void PhoneBook::LabelSetup() {
  PromptBox();
  DrawPromptCommand(kLabelChoice[0], kTitle);
  kit::PutText(k_, " or Print ");
  DrawPromptCommand(kLabelChoice[1], kTitle);
  kit::MouseShow(k_);
  for (;;) {
    std::optional<pc::KeyCode> key = kit::PollKeyCode(k_);
    if (!key) {
      key = PromptClick(kLabelChoice);
      // One click prints one pair of test labels however long the button is held.
      if (key) kit::WaitForRelease(k_);
    }
    const char letter = TypedLetter(key);
    if (letter == 'C') break;
    if (letter == 'T') {
      PrintTestLabel();
      PrintTestLabel();
    }
  }
  kit::MouseHide(k_);
  Slot(kWarning);
  kit::Say(k_, 23, 20, "     Printing.     Please Wait !!    ");
}

// Eight lines: four blank, the page number, one blank, the heads and the rule. With 50 entry lines
// and the eight lines of PrintPageFooter this makes the 66 lines of a page, so a line added here
// must be taken away elsewhere.
void PhoneBook::PrintPageHeader(int page) {
  for (int i = 0; i < 4; ++i) kit::PrintLine(k_);
  kit::PrintLine(k_, std::string(34, ' ') + "Page: " + kit::NumberText(page));
  kit::PrintLine(k_);
  kit::PrintLine(k_, "Name                 Address              City          St  Zip    Phone");
  kit::PrintLine(k_, kRule);
}

void PhoneBook::PrintPageFooter() {
  kit::PrintLine(k_, kRule);
  kit::PrintLine(k_, std::string(49, ' ') + "tavorilo PLUS (TM)  Ver.6.0");
  for (int i = 0; i < 6; ++i) kit::PrintLine(k_);
}

// With the screen table's field widths of 20, 20, 12, 2, 5 and 14, the gaps of 1, 1, 2, 2 and 1
// bring the line to 80 characters, as long as the rule.
void PhoneBook::PrintEntryLine(const PhoneEntry& e) {
  std::string line;
  line += e.name.View();
  line += ' ';
  line += e.address.View();
  line += ' ';
  line += e.city.View();
  line += "  ";
  line += e.state.View();
  line += "  ";
  line += e.zip.View();
  line += ' ';
  line += e.phone.View();
  kit::PrintLine(k_, line);
}

void PhoneBook::PrintLabel(const PhoneEntry& e) {
  kit::PrintLine(k_);
  kit::PrintLine(k_, e.name.View());
  kit::PrintLine(k_, e.address.View());
  // The city loses its trailing blanks so that the comma follows it directly, as in "Springfield,
  // IL   62701".
  kit::PrintLine(k_, kit::TrimRight(e.city.View()) + ", " + std::string(e.state.View()) + "   " +
                         std::string(e.zip.View()));
  kit::PrintLine(k_);
  kit::PrintLine(k_);
}

// Must print the same six lines as PrintLabel, with text on the same ones, or labels lined up with
// the test would come out shifted.
void PhoneBook::PrintTestLabel() {
  kit::PrintLine(k_);
  kit::PrintLine(k_, "Name--------------->");
  kit::PrintLine(k_, "Address------------>");
  kit::PrintLine(k_, "City, St   Zip--------->");
  kit::PrintLine(k_);
  kit::PrintLine(k_);
}

}  // namespace phone
