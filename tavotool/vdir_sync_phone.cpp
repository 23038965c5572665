// SPDX-License-Identifier: MIT
// The phone book's side of a vdir sync: DIALER.DAT's records and one vCard per entry.
#include "kit/files/file_table.h"
#include "phone/records.h"
#include "tavotool/dos_session.h"
#include "tavotool/import_report.h"
#include "tavotool/phone_exchange.h"
#include "tavotool/text.h"
#include "tavotool/vcard.h"
#include "tavotool/vdir_entry_text.h"
#include "tavotool/vdir_sync.h"

namespace tavotool {
namespace {

namespace fs = std::filesystem;
using phone::PhoneEntry;
// Every record has this one length. Apply() opens the file with it, and where a card text gives
// several records in a row, the first kSize bytes are the first card's record.
constexpr std::size_t kSize = PhoneEntry::kSize;

// The value split at its unescaped semicolons, each part left escaped.
std::vector<std::string> RawComponents(std::string_view value) {
  // Starting with one empty part means an empty value gives one part, and each separator adds
  // exactly one more: "a;;b" gives "a", "" and "b".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash takes the next character along, so "\;" stays inside its part. A backslash at
    // the very end has nothing to take and is copied alone.
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

// A property's name and parameters without those that said how the old value was encoded: the
// new value is plain UTF-8.
std::string PlainHead(std::string_view head) {
  std::string out;
  std::size_t pos = 0;
  bool first = true;
  // The bound is inclusive so that an empty last part is still visited. After the last part pos is
  // size + 1, which ends the loop.
  while (pos <= head.size()) {
    std::size_t end = head.find(';', pos);
    if (end == std::string_view::npos) end = head.size();
    const std::string part(head.substr(pos, end - pos));
    const bool encoding = IEquals(part.substr(0, 9), "ENCODING=") ||
                          IEquals(part.substr(0, 8), "CHARSET=") ||
                          IEquals(part, "QUOTED-PRINTABLE");
    // The first part is the property's name and is kept whatever it says.
    // "N;CHARSET=X;LANGUAGE=de" becomes "N;LANGUAGE=de".
    if (first || !encoding) out += (first ? "" : ";") + part;
    first = false;
    pos = end + 1;
  }
  return out;
}

// Presents the phone book to the sync as a list of entries, each the serialized bytes of one
// record, and turns them into card text and back. Entries() also remembers how many records it
// read, and Apply() numbers its deletions and additions from that count, so Entries() has to run
// first on the same object and the file must not change in between.
class PhoneBookData : public SyncedData {
 public:
  explicit PhoneBookData(const fs::path& data) : path_(data / kPhoneBookName) {}

  std::string_view Name() const override { return kPhoneBookName; }
  std::string_view Extension() const override { return ".vcf"; }
  fs::path DataFile() const override { return path_; }

  std::vector<std::string> Entries() override {
    std::vector<std::string> entries;
    // No file counts as an empty phone book, not as an error.
    if (!fs::exists(path_)) return entries;
    for (const PhoneEntry& e : ReadDirectory(path_)) entries.push_back(e.Serialize());
    count_ = entries.size();
    return entries;
  }

  std::size_t KeyLength() const override { return phone::SpanOf(phone::Field::kName).width; }

  std::string Describe(const std::string& entry) const override {
    const auto fields = PhoneFieldsOutside(PhoneEntry::Parse(entry));
    return "\"" + Printable(fields[0]) + "\"" +
           (fields[5].empty() ? "" : " " + Printable(fields[5]));
  }

  std::string NewFile(const std::string& entry, const std::string& uid) const override {
    return PhoneVCard(PhoneEntry::Parse(entry), uid, VCardVersion::k40);
  }

  // Only the properties of the fields that differ from what the card gives are written, each
  // in the first property of its kind: a second number, an e-mail or a photo stay as they are.
  std::string Fitted(const std::string& entry, const std::string& text,
                     const std::string& file) const override {
    ImportReport quiet(false);
    // The card goes through the same conversion as in Read(), so both sides are compared in record
    // form: whatever the conversion does to a value does not by itself count as a change. Its
    // remarks end in a local report, not in the caller's.
    const std::string was = FitPhoneEntries(text, file, PhoneFormat::kVCard, quiet);
    const auto old = PhoneFieldsOutside(PhoneEntry::Parse(was.substr(0, kSize)));
    const auto now = PhoneFieldsOutside(PhoneEntry::Parse(entry));
    EntryText card(text, {"VCARD"});
    if (now[0] != old[0]) {
      const std::string name = EscapeVCardText(now[0]);
      card.Put("FN", "FN:" + name);
      // N is rewritten only where the card has one. The record holds the name as one text, so all
      // of it goes into the first of N's five components: "N:Ann Lee;;;;".
      if (const auto n = card.Find("N"))
        card.Set(*n, PlainHead(card.Head(*n)) + ":" + name + ";;;;");
    }
    if (now[1] != old[1] || now[2] != old[2] || now[3] != old[3] || now[4] != old[4]) {
      const auto adr = card.Find("ADR");
      std::vector<std::string> parts =
          adr ? RawComponents(card.Value(*adr)) : std::vector<std::string>{};
      // ADR has seven components by the vCard standard. A shorter value is filled up with empty
      // ones, so the indexes below are valid.
      if (parts.size() < 7) parts.resize(7);
      // Fields 1 to 4 go to components 2 to 5: street, city, region and postal code. The
      // components around them, such as the country in the last, keep their old text, which is
      // still escaped and must not be escaped again.
      for (std::size_t f = 1; f <= 4; ++f) parts[f + 1] = EscapeVCardText(now[f]);
      std::string value;
      for (std::size_t i = 0; i < parts.size(); ++i) value += (i ? ";" : "") + parts[i];
      // Only separators left means an address with nothing in it, so the property goes. A country
      // alone is enough to keep it.
      if (value.find_first_not_of(';') == std::string::npos) {
        if (adr) card.Remove(*adr);
      } else {
        card.Put("ADR", (adr ? PlainHead(card.Head(*adr)) : "ADR") + ":" + value);
      }
    }
    if (now[5] != old[5]) {
      const auto tel = card.Find("TEL");
      if (now[5].empty()) {
        if (tel) card.Remove(*tel);
      } else if (tel) {
        // The parameters are kept, and they may declare the value a URI, so a number that had the
        // "tel:" scheme gets it again.
        const bool uri = IEquals(card.Value(*tel).substr(0, 4), "tel:");
        card.Set(*tel,
                 PlainHead(card.Head(*tel)) + ":" + (uri ? "tel:" : "") + EscapeVCardText(now[5]));
      } else {
        card.Put("TEL", "TEL;TYPE=home,voice;VALUE=text:" + EscapeVCardText(now[5]));
      }
    }
    return card.Text();
  }

  std::string WithUid(const std::string& text, const std::string& uid) const override {
    EntryText card(text, {"VCARD"});
    card.Put("UID", "UID:" + uid);
    return card.Text();
  }

  std::optional<std::string> Read(const std::string& text, const std::string& file,
                                  ImportReport& report) const override {
    const std::string records = FitPhoneEntries(text, file, PhoneFormat::kVCard, report);
    if (records.empty()) return std::nullopt;
    // Records have a fixed length, so anything longer than one record means a second card.
    if (records.size() > kSize) report.Remark(1, "more than one card: the first one is synced");
    return records.substr(0, kSize);
  }

  // Through the phone book's own record file, as it opens DIALER.DAT: each change is one
  // record written, deleted or inserted (kit/files/file_table.h), and one entry of its history.
  void Apply(const std::vector<EntryChange>& changes) override {
    DosSession dos(path_.parent_path());
    kit::FileTable& files = dos.K().Files();
    files.RecordHistoryAs("tavotool");
    const kit::HistoryOperation syncing(files, "sync");
    const int n = files.FreeFileNumber();
    files.Open(n, kPhoneBookName, kit::FileMode::kRandom, kSize);
    // Follows the file's length through the changes. With 5 records, deleting index 1 calls
    // DeleteRecord(n, 2, 5) and leaves 4; an addition then calls InsertRecord(n, 5, 4, ...) and
    // makes it 5 again.
    long count = static_cast<long>(count_);
    for (const EntryChange& c : changes) {
      // Indexes count from 0, records from 1. An index is not adjusted for deletions made earlier
      // in the list, so the order of the changes matters.
      const long record = static_cast<long>(c.index) + 1;
      if (c.kind == EntryChange::kReplace)
        files.WriteRecord(n, record, c.bytes);
      else if (c.kind == EntryChange::kDelete)
        files.DeleteRecord(n, record, count--);
      else
        files.InsertRecord(n, count + 1, count, c.bytes);
      if (c.kind == EntryChange::kAdd) ++count;
    }
    files.Close(n);
  }

 private:
  fs::path path_;
  std::size_t count_ = 0;  // as Entries() counted them
};

}  // namespace

void SyncPhoneBook(const fs::path& data_dir, const fs::path& dir, bool dry_run, std::ostream& out) {
  PhoneBookData data(data_dir);
  SyncWithVdir(data, data_dir, dir, dry_run, out);
}

}  // namespace tavotool
