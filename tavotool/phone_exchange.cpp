// SPDX-License-Identifier: MIT
#include "tavotool/phone_exchange.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "kit/console/data_lock.h"
#include "kit/console/numbers.h"
#include "phone/records.h"
#include "tavotool/csv.h"
#include "tavotool/data_files.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/replace.h"
#include "tavotool/uid.h"
#include "tavotool/vcard.h"

namespace tavotool {
namespace {

using phone::Field;
using phone::PhoneEntry;

constexpr std::string_view kDirectory = kPhoneBookName;
const std::vector<std::string_view> kColumns{"name", "address", "city", "state", "zip", "phone"};

// The six fields of an entry as they travel outside, in field order.
using EntryText = std::array<std::string, phone::kFieldCount>;

// Records counted as the phone book counts them.
std::size_t DirectoryCount(const std::string& bytes) {
  return static_cast<std::size_t>(kit::RoundHalfEven(static_cast<double>(bytes.size()) /
                                                     static_cast<double>(PhoneEntry::kSize)));
}

}  // namespace

std::vector<PhoneEntry> ReadDirectory(const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  const std::size_t count = DirectoryCount(bytes);
  std::vector<PhoneEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * PhoneEntry::kSize;
    entries.push_back(PhoneEntry::Parse(
        std::string_view(bytes).substr(std::min(at, bytes.size()), PhoneEntry::kSize)));
  }
  return entries;
}

namespace {

EntryText Outside(const PhoneEntry& e) {
  EntryText t;
  for (int f = 0; f < phone::kFieldCount; ++f) {
    // Trailing blanks and zero bytes (which read as blanks) go before the conversion.
    std::string_view field = e.FieldText(static_cast<Field>(f + 1));
    while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
    t[static_cast<std::size_t>(f)] = FromCp437(field);
  }
  return t;
}

std::string VCardOf(const EntryText& t, const std::string& uid, VCardVersion version) {
  // Appended piece by piece into one string: an export makes one card per entry.
  std::string card;
  card.reserve(256);
  card.append("BEGIN:VCARD\r\n")
      .append(version == VCardVersion::k40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n")
      .append("UID:")
      .append(uid);
  const std::string name = EscapeVCardText(t[0]);
  card.append("\r\nFN:").append(name).append("\r\nN:").append(name).append(";;;;\r\n");
  if (!(t[1].empty() && t[2].empty() && t[3].empty() && t[4].empty())) {
    card.append("ADR:;;");
    for (std::size_t f = 1; f <= 4; ++f) card.append(EscapeVCardText(t[f])).append(";");
    card.append("\r\n");
  }
  if (!t[5].empty())
    card.append(version == VCardVersion::k40 ? "TEL;TYPE=home,voice;VALUE=text:"
                                             : "TEL;TYPE=home,voice:")
        .append(EscapeVCardText(t[5]))
        .append("\r\n");
  return card.append("END:VCARD\r\n");
}

}  // namespace

std::string PhoneVCard(const PhoneEntry& e, const std::string& uid, VCardVersion version) {
  return VCardOf(Outside(e), uid, version);
}

std::array<std::string, phone::kFieldCount> PhoneFieldsOutside(const PhoneEntry& e) {
  return Outside(e);
}

namespace {

struct Incoming {
  std::size_t line;
  EntryText fields;
};

std::string Component(const std::vector<std::string>& c, std::size_t i) {
  return i < c.size() ? c[i] : std::string();
}

std::vector<Incoming> FromVCards(std::string_view text, const std::string& file) {
  std::vector<Incoming> incoming;
  for (const VCard& card : ReadVCards(text, file)) {
    Incoming in{card.line, {}};
    if (const VCardProperty* fn = card.Find("FN")) {
      // FN is one text: its semicolons were never separators.
      const std::vector<std::string> c = fn->Components(file);
      in.fields[0] = c[0];
      for (std::size_t i = 1; i < c.size(); ++i) in.fields[0] += ";" + c[i];
    } else if (const VCardProperty* n = card.Find("N")) {
      const std::vector<std::string> c = n->Components(file);
      const std::string given = Component(c, 1), family = Component(c, 0);
      in.fields[0] = given.empty() ? family : family.empty() ? given : given + " " + family;
    }
    if (const VCardProperty* adr = card.Find("ADR")) {
      const std::vector<std::string> c = adr->Components(file);
      in.fields[1] = Component(c, 2);
      in.fields[2] = Component(c, 3);
      in.fields[3] = Component(c, 4);
      in.fields[4] = Component(c, 5);
    }
    if (const VCardProperty* tel = card.Find("TEL")) {
      std::string number = Component(tel->Components(file), 0);
      if (number.size() >= 4 &&
          (number.compare(0, 4, "tel:") == 0 || number.compare(0, 4, "TEL:") == 0))
        number.erase(0, 4);
      in.fields[5] = number;
    }
    incoming.push_back(std::move(in));
  }
  return incoming;
}

std::vector<Incoming> FromCsv(std::string_view text, const std::string& file) {
  std::vector<Incoming> incoming;
  for (CsvRecord& r : ReadCsv(text, kColumns, file)) {
    Incoming in{r.line, {}};
    for (std::size_t f = 0; f < in.fields.size(); ++f) in.fields[f] = std::move(r.fields[f]);
    incoming.push_back(std::move(in));
  }
  return incoming;
}

}  // namespace

PhoneFormat GuessPhoneFormat(const std::string& file, std::string_view text) {
  const std::string ext = std::filesystem::path(file).extension().string();
  if (ext == ".vcf" || ext == ".VCF" || ext == ".vcard") return PhoneFormat::kVCard;
  if (ext == ".csv" || ext == ".CSV") return PhoneFormat::kCsv;
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  const bool vcard =
      start != std::string_view::npos && text.size() - start >= 11 &&
      (text.compare(start, 11, "BEGIN:VCARD") == 0 || text.compare(start, 11, "begin:vcard") == 0);
  return vcard ? PhoneFormat::kVCard : PhoneFormat::kCsv;
}

void ExportPhoneBook(const std::filesystem::path& data, PhoneFormat format, VCardVersion version,
                     std::ostream& out) {
  if (format == PhoneFormat::kCsv) out << CsvLine({kColumns.begin(), kColumns.end()});
  const std::vector<PhoneEntry> entries = ReadDirectory(data / kDirectory);
  EqualEntryUids uids;
  for (const PhoneEntry& e : entries) {
    const EntryText t = Outside(e);
    out << (format == PhoneFormat::kCsv ? CsvLine({t.begin(), t.end()})
                                        : VCardOf(t, uids.Next(e.Serialize()), version));
  }
}

std::string FitPhoneEntries(std::string_view text, const std::string& file, PhoneFormat format,
                            ImportReport& report) {
  const std::vector<Incoming> incoming =
      format == PhoneFormat::kVCard ? FromVCards(text, file) : FromCsv(text, file);
  std::string added;
  for (const Incoming& in : incoming) {
    if (std::all_of(in.fields.begin(), in.fields.end(),
                    [](const std::string& f) { return f.empty(); })) {
      report.Skipped(in.line, "no name, address or number");
      continue;
    }
    PhoneEntry e;
    std::vector<FieldIn> fields;
    for (int f = 0; f < phone::kFieldCount; ++f) {
      const std::span<char> bytes = e.FieldBytes(static_cast<Field>(f + 1));
      FieldIn fit;
      try {
        fit = Fit(kColumns[static_cast<std::size_t>(f)], in.fields[static_cast<std::size_t>(f)],
                  bytes.size());
      } catch (const InputError& bad) {
        throw InputErrorAt(file, in.line, bad.what());
      }
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i < fit.stored.size() ? fit.stored[i] : ' ';
      fields.push_back(std::move(fit));
    }
    report.Added(in.line, fields);
    added += e.Serialize();
  }
  return added;
}

void ImportPhoneBook(const std::filesystem::path& data, const std::string& file,
                     std::string_view text, PhoneFormat format, bool dry_run, std::ostream& out) {
  ImportReport report(dry_run);
  const std::string added = FitPhoneEntries(text, file, format, report);

  if (dry_run) {
    for (const std::string& line : report.Lines()) out << line << "\n";
    out << report.Summary(kDirectory, true) << "\n";
    return;
  }
  const std::filesystem::path target = data / kDirectory;
  const kit::DataLock lock = kit::DataLock::Take(target);
  // The new entries go where the phone book would insert its next one: after the records it
  // counts (a cut-off last one completed with zero bytes, as it reads it).
  std::string bytes = ReadWholeFile(target, true);
  bytes.resize(DirectoryCount(bytes) * PhoneEntry::kSize, '\0');
  if (report.AddedCount() > 0) ReplaceWholeFile(target, bytes + added);
  out << report.Summary(kDirectory, false) << "\n";
}

}  // namespace tavotool
