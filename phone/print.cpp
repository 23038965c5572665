// Printing the matching entries on the first parallel printer: a paged list of 66-line pages,
// or continuous six-line address labels.
#include "kit/console/keyboard.h"
#include "kit/console/numbers.h"
#include "kit/console/printer.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/dosfile/dosfile.h"
#include "kit/mouse/mouse.h"
#include "phone/program.h"

namespace phone {
namespace {

constexpr int kEntriesPerPage = 50;
const std::string kRule(80, '=');
const std::string kEsc = "\x1B";

std::string Upper(std::string key) {
  if (key.size() == 1) key[0] = kit::UpperAscii(key[0]);
  return key;
}

std::string TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

void PhoneBook::PromptBox() {
  Slot(kBottomBox);
  DrawBox(22, 1, 24, 79);
}

// A mouse button held on row 23 of the prompt box, mapped through `spots` (first and last
// column, key); empty elsewhere.
std::string PhoneBook::PromptClick(std::initializer_list<PromptSpot> spots) {
  if (!kit::MousePresent(k_)) return {};
  const kit::MousePixels r = kit::MouseRaw(k_);
  const auto [row, column] = kit::CellAtPixel(r.x_px, r.y_px);
  if (r.buttons == 0 || row != 23) return {};
  for (const PromptSpot& s : spots)
    if (column >= s.first && column <= s.last) return s.key;
  return {};
}

void PhoneBook::PrintEntries() {
  PromptBox();
  Plain();
  Say(23, 21, "Print to (");
  Slot(kWarning);
  kit::PutText(k_, "P");
  Plain();
  kit::PutText(k_, ")aper - (");
  Slot(kWarning);
  kit::PutText(k_, "L");
  Plain();
  kit::PutText(k_, ")abels or (");
  Slot(kTitle);
  kit::PutText(k_, "ESC");
  Plain();
  kit::PutText(k_, ")");

  kit::MouseShow(k_);
  std::string choice;
  while (choice != "P" && choice != "L") {
    choice = Upper(kit::PollKey(k_));
    if (choice.empty()) choice = PromptClick({{30, 36, "P"}, {40, 47, "L"}, {52, 56, kEsc}});
    if (choice == kEsc) {
      kit::MouseHide(k_);
      return;
    }
  }
  const bool labels = choice == "L";
  kit::MouseHide(k_);
  kit::WaitForRelease(k_);
  if (WaitForPrinter()) return;
  PromptBox();

  int page = 1;
  if (labels) {
    kit::WaitForRelease(k_);
    LabelSetup();
  } else {
    Slot(kWarning);
    Say(23, 25, "Printing.     Please Wait !!");
    PrintPageHeader(page);
  }

  kit::FileTable& files = k_.Files();
  constexpr int kFile = 1;
  files.Open(kFile, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  const long total = RecordCount(kFile, PhoneEntry::kSize);
  int lines = 1;
  for (long record = 1; record <= total; ++record) {
    const PhoneEntry e = PhoneEntry::Parse(files.ReadNextRecord(kFile));
    if (!Matches(e, criteria_)) continue;
    // Esc stops before the next entry goes out; a list page stays without its footer. Asked only
    // here, as each poll waits a moment for input.
    if (kit::PollKey(k_) == kEsc) {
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
      if (record == total) {
        files.CloseAll();
        return;
      }
      lines = 1;
      PrintPageHeader(++page);
    }
  }
  if (!labels) {
    for (; lines <= kEntriesPerPage; ++lines) kit::PrintLine(k_);
    PrintPageFooter();
  }
  files.CloseAll();
}

bool PhoneBook::WaitForPrinter() {
  PromptBox();
  for (;;) {
    if (kit::PrinterReady(k_, 1) != 0) {
      Plain();
      Say(23, 20, "Set Printer.  Press <");
      Slot(kPrinterPrompt);
      kit::PutText(k_, "ENTER");
      Plain();
      kit::PutText(k_, "> when ready !");
      kit::MouseShow(k_);
      for (;;) {
        std::string key = kit::PollKey(k_);
        if (key.empty()) key = PromptClick({{40, 46, "\r"}});
        if (key.empty()) continue;
        kit::MouseHide(k_);
        return key == kEsc;
      }
    }
    Slot(kWarning);
    Say(23, 20, "      Printer is not Ready !!           ");
    if (kit::PollKey(k_) == kEsc) return true;
  }
}

void PhoneBook::LabelSetup() {
  PromptBox();
  Plain();
  Say(23, 22, "(");
  Slot(kTitle);
  kit::PutText(k_, "C");
  Plain();
  kit::PutText(k_, ")ontinue or Print (");
  Slot(kTitle);
  kit::PutText(k_, "T");
  Plain();
  kit::PutText(k_, ")est Labels");
  kit::MouseShow(k_);
  for (;;) {
    std::string key = Upper(kit::PollKey(k_));
    if (key.empty()) {
      key = PromptClick({{42, 54, "T"}, {22, 31, "C"}});
      // One click prints one pair of test labels however long the button is held.
      if (!key.empty()) kit::WaitForRelease(k_);
    }
    if (key == "C") break;
    if (key == "T") {
      PrintTestLabel();
      PrintTestLabel();
    }
  }
  kit::MouseHide(k_);
  Slot(kWarning);
  Say(23, 20, "     Printing.     Please Wait !!    ");
}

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
  kit::PrintLine(k_, TrimRight(e.city.View()) + ", " + std::string(e.state.View()) + "   " +
                         std::string(e.zip.View()));
  kit::PrintLine(k_);
  kit::PrintLine(k_);
}

void PhoneBook::PrintTestLabel() {
  kit::PrintLine(k_);
  kit::PrintLine(k_, "Name--------------->");
  kit::PrintLine(k_, "Address------------>");
  kit::PrintLine(k_, "City, St   Zip--------->");
  kit::PrintLine(k_);
  kit::PrintLine(k_);
}

}  // namespace phone
