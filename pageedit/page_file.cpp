// SPDX-License-Identifier: MIT
// APP.DAT, the page file (a title line and 20 entry lines of quoted items) and the page's
// password file.
#include <cerrno>

#include "kit/console/numbers.h"
#include "kit/dosfile/dosfile.h"
#include "pageedit/program.h"
#include "pageedit/scramble.h"

namespace pageedit {
namespace {

constexpr int kEntryItems = 7;

// A page is text. NUL bytes mean another kind of file took the page's name, or a crash left
// zeros in it: it is reported and left as it is, not rewritten as a page.
void RefuseUnlessText(kit::Context& k, const std::string& page_name, std::string_view item) {
  if (item.find('\0') != std::string_view::npos)
    k.Fail(kit::ServiceError(kit::err::kBadFileMode,
                             page_name + " is no menu page: it holds NUL bytes; left as it is"));
}

}  // namespace

void PageEditor::ReadPageName() {
  kit::FileTable& files = k_.Files();
  kit::OpenedFile f(files, kAppFileName, kit::FileMode::kInput);
  if (files.EndOfFile(*f))
    k_.Fail(kit::ServiceError(kit::err::kInputPastEnd,
                              "Input past end of file: " + std::string(kAppFileName)));
  page_name_ = files.ReadItem(*f);
  f.Close();
}

// A second editor on the page would save the page it loaded over the first one's changes, so
// the page is locked for the run; what an interrupted save left is put right first.
void PageEditor::HoldPage() {
  if (page_name_ == held_page_) return;
  kit::HoldDataLock(k_, page_lock_, page_name_);
  held_page_ = page_name_;
  k_.Files().RecoverAtStart(page_name_);
  k_.Files().RecoverAtStart(PasswordFileName());
}

// FileExists also answers false when the drive or the directory cannot be read; only a definite
// "file not found" makes a new page, so a page that is there is never written over.
bool PageEditor::PageFileMissing() {
  if (kit::FileExists(k_, page_name_)) return false;
  kit::FileTable& files = k_.Files();
  try {
    kit::OpenedFile f(files, page_name_, kit::FileMode::kInput);
    f.Close();
  } catch (const kit::ServiceError& e) {
    if (e.code == kit::err::kFileNotFound) return true;
    throw;
  }
  return false;
}

void PageEditor::LoadPage() {
  if (PageFileMissing()) {
    NewPageTitle();
    return;
  }
  kit::FileTable& files = k_.Files();
  kit::OpenedFile f(files, page_name_, kit::FileMode::kInput);
  if (files.EndOfFile(*f))
    k_.Fail(kit::ServiceError(kit::err::kInputPastEnd, "Input past end of file: " + page_name_));
  // Longer values (from the shell or a hand edit) are cut to their fields, so what is shown is
  // what is saved.
  const std::string title = files.ReadItem(*f);
  RefuseUnlessText(k_, page_name_, title);
  page_title_ = Cut(title, kPageTitleWidth);
  int counter = 1;
  while (counter <= kEntries && !files.EndOfFile(*f) && ReadEntry(*f, At(counter))) ++counter;
  f.Close();  // lines after the 20th are no entries of the page
  entry_limit_ = counter;
  if (entry_limit_ > kEntries) return;
  for (int n = entry_limit_; n <= kEntries; ++n) At(n) = FreeSlot();
  entry_limit_ = kEntries + 1;
  WritePage();
}

bool PageEditor::ReadEntry(int file, Entry& entry) {
  kit::FileTable& files = k_.Files();
  std::array<std::string, kEntryItems> items;
  bool any = false;
  for (std::string& item : items) {
    if (files.EndOfFile(file)) {
      // Blank lines or a Ctrl-Z after the last entry end the file, as DOS editors leave them.
      if (!any) return false;
      k_.Fail(kit::ServiceError(kit::err::kInputPastEnd,
                                "Input past end of file: " + page_name_ + " ends inside an entry"));
      return false;
    }
    item = files.ReadItem(file);
    RefuseUnlessText(k_, page_name_, item);
    any = any || !item.empty();
  }
  entry = Entry{};
  entry.title = Cut(items[0], kTitleWidth);
  entry.drive = items[1];
  entry.directory = Cut(items[2], kDirectoryWidth);
  const bool marked = !items[3].empty() && items[3][0] == kParametersMark;
  entry.run_file = Cut(items[3], kRunFileWidth + (marked ? 1 : 0));
  entry.code = items[4];
  entry.check = kit::NumberValue(items[5]);
  entry.password = items[6];
  if (entry.code.empty()) {
    entry.drive = "C:";
    entry.code = "B";
    entry.check = 0;
    entry.password = std::string(NoPasswordMark());
  }
  return true;
}

void PageEditor::WritePage() {
  std::vector<std::vector<kit::QuotedItem>> lines{{page_title_}};
  for (int n = 1; n < entry_limit_; ++n) {
    const Entry& e = At(n);
    lines.push_back({e.title, e.drive, e.directory, e.run_file, e.code, e.check, e.password});
  }
  const kit::HistoryOperation saving(k_.Files(), "save page");
  ReplaceQuotedFile(page_name_, lines);
}

// Every whole-file write of the editor goes through here, so the swap to the kit's replace
// primitive is one change: a kOutput file is written to a sibling temporary that replaces the
// old file only when it is closed, so a failed write leaves the old file as it was.
void PageEditor::ReplaceQuotedFile(std::string_view dos_name,
                                   const std::vector<std::vector<kit::QuotedItem>>& lines) {
  kit::FileTable& files = k_.Files();
  kit::OpenedFile f(files, dos_name, kit::FileMode::kOutput);
  for (const auto& line : lines) files.WriteText(*f, kit::QuotedLine(line));
  f.Close();
}

// The shell derives the same name: up to and including the first dot, then "PAS".
std::string PageEditor::PasswordFileName() const {
  const std::size_t dot = page_name_.find('.');
  return (dot == std::string::npos ? std::string() : page_name_.substr(0, dot + 1)) + "PAS";
}

}  // namespace pageedit
