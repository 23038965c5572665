// SPDX-License-Identifier: MIT
// `tavotool restore` (see restore.h; what each kind of entry's undo means is in undo.h).
#include "tavotool/restore.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "checkbook/balance_file.h"
#include "checkbook/categories.h"
#include "checkbook/record.h"
#include "checkbook/register_file.h"
#include "kit/console/data_lock.h"
#include "kit/files/file_table.h"
#include "kit/files/history_store.h"
#include "kit/files/journal.h"
#include "kit/files/replace.h"
#include "pc/dos_names.h"
#include "phone/modem/modem.h"
#include "phone/records.h"
#include "tavotool/commands.h"
#include "tavotool/data_files.h"
#include "tavotool/dos_session.h"
#include "tavotool/input_error.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"
#include "tavotool/undo.h"

namespace tavotool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPhoneBook = "DIALER.DAT", kOldPhoneBook = "PHONE.DAT",
                           kConvertedOldBook = "PHONE.OLD";

struct Listed {
  std::uint64_t offset;
  kit::JournalEntry entry;
};

// The entry an id names, and the entries of its journal after it, newest first.
struct Found {
  std::string file;
  Listed entry;
  std::vector<Listed> later;
};

std::string IdOf(const std::string& file, std::uint64_t offset) {
  return file + ":" + std::to_string(offset);
}

// An entry's program and operation as a message shows them: a journal is outside input.
std::string Named(const kit::JournalEntry& e) {
  return Printable(e.program) + " " + Printable(e.operation);
}

Found FindEntry(const fs::path& data, const std::string& id) {
  const std::size_t colon = id.rfind(':');
  const std::string file = colon == std::string::npos ? "" : id.substr(0, colon);
  const std::string number = colon == std::string::npos ? "" : id.substr(colon + 1);
  // A data file's name in the data directory, never a path.
  if (file.empty() || file.find_first_of("/\\:") != std::string::npos || file == "." ||
      file == ".." || number.empty() || number.size() > 19 ||
      !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
    throw UsageError("restore: \"" + id +
                     "\" is no id of the history: an id is FILE:OFFSET, as tavotool history "
                     "lists it");
  Found found{file, {std::stoull(number), {}}, {}};
  const fs::path journal = kit::HistoryFolder(data) / (file + ".journal");
  bool there = false;
  std::error_code ec, missing;
  if (fs::is_regular_file(journal, missing))
    ec = kit::ReadJournalNewestFirst(journal, [&](const kit::JournalEntry& e, std::uint64_t at) {
      if (at > found.entry.offset) {
        found.later.push_back({at, e});
        return true;
      }
      there = at == found.entry.offset;
      if (there) found.entry.entry = e;
      return false;
    });
  if (ec) throw InputError(journal.string() + ": " + ec.message());
  if (!there)
    throw InputError("restore " + id +
                     ": the history holds no entry of this id (tavotool history lists them); "
                     "nothing was restored");
  return found;
}

// The data file a journal is of, as the restore reads, locks and writes it.
struct Target {
  fs::path path;
  std::string dos_name;
  FileShape shape;
  fs::path lock;              // the data file whose program's lock the restore takes
  std::string register_name;  // when it is the checkbook's register, as MONEY.FIL names it
};

Target TargetOf(DosSession& dos, const fs::path& data, const std::string& file) {
  Target t{data / file, file, {}, data / file, {}};
  if (pc::SameDosName(file, kPhoneBook) || pc::SameDosName(file, kOldPhoneBook) ||
      pc::SameDosName(file, phone::kModemFileName)) {
    t.lock = data / kPhoneBook;
    t.shape.record = pc::SameDosName(file, kPhoneBook)      ? phone::PhoneEntry::kSize
                     : pc::SameDosName(file, kOldPhoneBook) ? phone::OldPhoneEntry::kSize
                                                            : 0;
    return t;
  }
  if (!fs::exists(dos.HostPath(checkbook::kAccountFile))) return t;
  const std::string name = checkbook::ReadAccount(dos.K()).register_name;
  if (name.empty()) return t;
  const fs::path register_path =
      kit::FollowLinks(fs::weakly_canonical(fs::absolute(dos.HostPath(name))));
  if (register_path == t.path) {
    t.register_name = name;
    t.shape = {checkbook::kRecordSize, 56, 4};  // the running balance
  }
  // The checkbook's other files are the checkbook's while it runs.
  const std::optional<std::string> balance = checkbook::BalanceFileName(name);
  if (!t.register_name.empty() || pc::SameDosName(file, checkbook::kDefaultCategories) ||
      pc::SameDosName(file, checkbook::AccountListName(name)) ||
      (balance && pc::SameDosName(file, *balance)))
    t.lock = register_path;
  return t;
}

std::optional<std::string> Content(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  return ReadWholeFile(path);
}

// The restore's work on the file and the line that says it, from the file as it is.
struct Plan {
  Undo how;
  std::optional<std::string> result;  // the file after the restore (none: no file)
  std::optional<long> record;         // the record the primitive works on, when it is one
  bool old_book_back = false;         // a conversion undone: PHONE.OLD is PHONE.DAT again
  int page_slot = 0;                  // a page entry put back into this slot of a changed page
};

// The conversion renamed the old phone book to PHONE.OLD (a rename, so in no journal): it goes
// back to its name with the new book gone, when no PHONE.DAT came since and PHONE.OLD converts,
// record by record as the phone book converts, to what the conversion wrote.
bool OldBookGoesBack(const fs::path& data, const std::string& converted) {
  if (fs::exists(fs::symlink_status(data / kOldPhoneBook))) return false;
  const std::optional<std::string> old = Content(data / kConvertedOldBook);
  if (!old) return false;
  // Its whole records only.
  return phone::ConvertedRecords(*old, old->size() / phone::OldPhoneEntry::kSize) == converted;
}

std::string Said(const Plan& p, const kit::JournalEntry& e) {
  if (p.page_slot != 0)
    return "the deleted entry put back into slot " + std::to_string(p.page_slot) +
           " of the page as it is now";
  if (p.old_book_back)
    return "the converted book removed, " + std::string(kConvertedOldBook) + " named " +
           std::string(kOldPhoneBook) + " again";
  const std::string record = p.record ? "record " + std::to_string(*p.record) : "";
  switch (p.how) {
    case Undo::kWriteBack:
      return (p.record ? record : "the bytes at " + std::to_string(e.place)) + " as it was before";
    case Undo::kTakeOut:
      return (p.record ? record
                       : "the " + std::to_string(e.after.size()) + " bytes added at " +
                             std::to_string(e.place)) +
             " taken out";
    case Undo::kPutBack:
      return "the deleted record put back as " + record;
    case Undo::kAppendBack:
      return "the " + std::to_string(e.before.size()) + " bytes cut put back at the end";
    case Undo::kWholeFile:
    case Undo::kFileBack:
      return p.result ? "the file as it was before (" + std::to_string(p.result->size()) +
                            " bytes) put back"
                      : "the file removed (it was empty or missing before)";
  }
  return {};
}

Plan PlanRestore(const Found& f, const Target& t, const std::optional<std::string>& current,
                 const fs::path& data) {
  const kit::JournalEntry& e = f.entry.entry;
  const auto refuse = [&](const std::string& why) {
    return std::runtime_error("restore " + IdOf(f.file, f.entry.offset) + " (" + Named(e) +
                              "): refused, " + f.file + " " + why + "; nothing was changed");
  };
  const std::optional<Undo> how = UndoOf(e, t.shape);
  if (!how) throw refuse("has an entry whose kind of change cannot be told");
  if (*how == Undo::kWholeFile) {
    // The file as the change left it, from the file now with every later change undone: it must
    // be the file now, or putting the old one back would lose what came after.
    std::optional<std::string> left = current;
    for (const Listed& l : f.later) {
      const std::optional<Undo> later = UndoOf(l.entry, t.shape);
      Undone u;
      if (later) u = UndoBytes(l.entry, *later, t.shape, left);
      if (!later || !u.refusal.empty())
        throw refuse("does not fit its later changes (" + IdOf(f.file, l.offset) + ")");
      left = std::move(u.file);
    }
    // A page entry deleted goes back into the page as it is now, when a slot is free.
    int slot = 0;
    if (!SameContent(left, current, t.shape) && e.operation == "save page" && left && current)
      if (auto page = PageEntryBack(e.before, *left, *current, slot))
        return {*how, std::move(page), {}, false, slot};
    if (!SameContent(left, current, t.shape))
      throw refuse("was changed since (" + IdOf(f.file, f.later.back().offset) + " " +
                   Named(f.later.back().entry) +
                   "): restore the later changes first, newest first");
  }
  Undone u = UndoBytes(e, *how, t.shape, current);
  if (!u.refusal.empty()) {
    // The first later change where this one was is the one to restore before it.
    const std::uint64_t end = e.place + std::max(e.before.size(), e.after.size());
    const Listed* first = nullptr;
    for (const Listed& l : f.later)
      if (l.entry.place < end &&
          e.place < l.entry.place + std::max(l.entry.before.size(), l.entry.after.size()))
        first = &l;
    if (first)
      u.refusal += ", changed since by " + IdOf(f.file, first->offset) + " (" +
                   Named(first->entry) + "): restore the later changes first, newest first";
    throw refuse(u.refusal);
  }
  Plan p{*how, std::move(u.file), {}, false, 0};
  p.old_book_back = e.operation == "convert" && pc::SameDosName(f.file, kPhoneBook) && !p.result &&
                    current && OldBookGoesBack(data, *current);
  const std::size_t size = current ? current->size() : 0;
  // A record written over with one of its length, or put in, is one record's work.
  if (*how == Undo::kTakeOut || (*how == Undo::kWriteBack && e.before.size() == e.after.size()))
    p.record = RecordAt(e.place, e.after.size(), size, t.shape);
  else if (*how == Undo::kPutBack)
    p.record = RecordAt(std::min<std::uint64_t>(e.place, size), e.before.size(), size, t.shape);
  return p;
}

// Through the kit's file table, as the programs write: a record written, deleted or put in where
// the change was one, else the whole file replaced (or removed); each recorded first.
void Apply(DosSession& dos, const Target& t, const Plan& p, const kit::JournalEntry& e,
           const std::optional<std::string>& current) {
  kit::FileTable& files = dos.K().Files();
  files.RecordHistoryAs("tavotool");
  {
    const kit::HistoryOperation restoring(files, "restore");
    if (p.record) {
      const long count = static_cast<long>(current.value_or("").size() / t.shape.record);
      kit::OpenedFile file(files, t.dos_name, kit::FileMode::kRandom,
                           static_cast<int>(t.shape.record));
      if (p.how == Undo::kWriteBack)
        files.WriteRecord(*file, *p.record, e.before);
      else if (p.how == Undo::kTakeOut)
        files.DeleteRecord(*file, *p.record, count);
      else
        files.InsertRecord(*file, *p.record, count, e.before);
      file.Close();
    } else if (p.result) {
      files.WriteWholeFile(t.dos_name, *p.result);
    } else if (current) {
      files.Delete(t.dos_name);
    }
  }
  if (p.old_book_back) files.Rename(kConvertedOldBook, kOldPhoneBook);
  // The balances follow from the amounts, and the balance file from the last one, as the
  // checkbook keeps them; a register left empty has neither.
  if (!t.register_name.empty() && p.result && p.result->size() >= checkbook::kRecordSize) {
    checkbook::RegisterFile register_file(dos.K());
    register_file.Open(t.register_name);
    register_file.MendBalances();
    files.CloseAll();
  }
}

}  // namespace

CLI::App* AddRestoreCommand(CLI::App& app, RestoreOptions& o, const std::string& data) {
  o.data = data;
  CLI::App* r = app.add_subcommand(
      "restore",
      "undoes one change of the history, named by its id: the record or the file goes back as it "
      "was, when the data file still holds what the change made; the restore is a change too, "
      "in the history under tavotool restore");
  r->add_option("ID", o.id, "the change's id, FILE:OFFSET, as tavotool history lists it")
      ->required();
  r->add_flag("--dry-run", o.dry_run, "say what would be done; change nothing");
  r->add_option("--data", o.data, "the data directory (default: " + data + ")")->type_name("DIR");
  r->footer(
      "A deleted record comes back in its place (at the end, when records before its place went "
      "since); a change is undone, and an insert or a posted note taken out, when the file still "
      "holds what it wrote there; a whole-file change (a sort, a conversion, a saved page, a "
      "password, a note deletion, the modem settings, the categories, an import, a sync of the "
      "notes) puts the old file back when the file is still what the change made, and a page "
      "entry deleted goes back into its slot, or the first free one, of a page saved since; a "
      "page deleted whole comes back while no file of its name is there. A register restored "
      "has its balances and its balance file worked out again. An entry inserted into the phone "
      "book or the register is two changes, the empty record and what was typed: restore them "
      "newest first. Anything else is refused, naming the later change in the way, and nothing "
      "changes.");
  return r;
}

void Restore(const RestoreOptions& o, std::ostream& out) {
  // As the journals are kept: beside the data file, its symlinks followed.
  const fs::path data = fs::weakly_canonical(fs::absolute(o.data));
  const Found found = FindEntry(data, o.id);
  DosSession dos(data);
  const Target target = TargetOf(dos, data, found.file);
  kit::DataLock lock;
  try {
    // With the lock held and before the file is read, what an interrupted run of a program
    // left behind is put right first.
    if (!o.dry_run) lock = LockForChange(target.lock);
  } catch (const kit::LockRefused& e) {
    throw std::runtime_error(std::string(e.what()) + "; nothing was restored");
  }
  const std::optional<std::string> current = Content(target.path);
  const kit::JournalEntry& e = found.entry.entry;
  const Plan plan = PlanRestore(found, target, current, data);
  const std::string what =
      IdOf(found.file, found.entry.offset) + " (" + Named(e) + "): " + Said(plan, e);
  if (o.dry_run) {
    out << "would restore " << what << "\n";
    return;
  }
  Apply(dos, target, plan, e, current);
  out << "restored " << what << "\n";
}

}  // namespace tavotool
