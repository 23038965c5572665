// SPDX-License-Identifier: MIT
#include "tavotool/phone_exchange.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <unordered_set>

#include "kit/console/data_lock.h"
#include "kit/console/numbers.h"
#include "kit/console/text.h"
#include "phone/records.h"
#include "tavotool/csv.h"
#include "tavotool/data_files.h"
#include "tavotool/import_report.h"
#include "tavotool/input_error.h"
#include "tavotool/input_lines.h"
#include "tavotool/record_loop.h"
#include "tavotool/replace.h"
#include "tavotool/text.h"
#include "tavotool/uid.h"
#include "tavotool/vcard.h"

namespace tavotool {
namespace {

using phone::Field;
using phone::PhoneEntry;

constexpr std::string_view kDirectory = kPhoneBookName;
// The order is that of the record's fields, so index f here, in EntryText and in a CSV row means
// Field f + 1. Fit also gets these names, as the column a value belongs to.
const std::vector<std::string_view> kColumns{"name", "address", "city", "state", "zip", "phone"};

// The six fields of an entry as they travel outside, in field order.
using EntryText = std::array<std::string, phone::kFieldCount>;

// Records counted as the phone book counts them, in a file of `size` bytes.
std::size_t DirectoryCount(std::size_t size) {
  return static_cast<std::size_t>(
      kit::RoundHalfEven(static_cast<double>(size) / static_cast<double>(PhoneEntry::kSize)));
}

}  // namespace

void ForEachDirectoryEntry(const std::filesystem::path& path,
                           const std::function<void(const PhoneEntry&)>& take) {
  std::string cut;  // a record that a block's end cut
  std::size_t size = 0;
  ReadBlocks(path, false, [&](std::string_view block) {
    size += block.size();
    if (!cut.empty()) {
      const std::size_t rest = std::min(PhoneEntry::kSize - cut.size(), block.size());
      cut.append(block.substr(0, rest));
      block.remove_prefix(rest);
      if (cut.size() < PhoneEntry::kSize) return true;
      take(PhoneEntry::Parse(cut));
      cut.clear();
    }
    for (; block.size() >= PhoneEntry::kSize; block.remove_prefix(PhoneEntry::kSize))
      take(PhoneEntry::Parse(block.substr(0, PhoneEntry::kSize)));
    cut.assign(block);
    return true;
  });
  // The count may take in a cut-off last record, which then reads as zero bytes after its end.
  if (!cut.empty() && DirectoryCount(size) > size / PhoneEntry::kSize) take(PhoneEntry::Parse(cut));
}

std::vector<PhoneEntry> ReadDirectory(const std::filesystem::path& path) {
  std::vector<PhoneEntry> entries;
  ForEachDirectoryEntry(path, [&](const PhoneEntry& e) { entries.push_back(e); });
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
  std::vector<std::string> dropped;  // what the entry cannot hold, by property or column name
  bool guessed_charset = false;
};

std::string Component(const std::vector<std::string>& c, std::size_t i) {
  return i < c.size() ? c[i] : std::string();
}

// The components of a one-text value (FN, a CSV field) joined again: its semicolons were never
// separators.
std::string WholeText(const VCardProperty& p, const std::string& file, Incoming& in) {
  const std::vector<std::string> c = p.Components(file, &in.guessed_charset);
  std::string text = c[0];
  for (std::size_t i = 1; i < c.size(); ++i) text += ";" + c[i];
  return text;
}

bool Shown(const std::string& utf8) {
  return IsUtf8(utf8) && ToCp437(utf8).substitutions.empty();
}

std::vector<std::string> TelTypes(const VCardProperty& tel) {
  std::vector<std::string> types;
  for (const auto& [k, v] : tel.params) {
    if (k == "PREF") types.push_back("PREF");
    if (k != "TYPE") continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      types.push_back(kit::UpperAscii(Trimmed(rest.substr(0, comma))));
      rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
  }
  return types;
}

// Lower is better: the preferred number, then a voice, cell, home or work one (an untyped
// number is a voice one), then any other, and a fax or pager only when there is nothing else.
int TelRank(const VCardProperty& tel) {
  const std::vector<std::string> types = TelTypes(tel);
  const auto has = [&](std::string_view t) {
    return std::find(types.begin(), types.end(), t) != types.end();
  };
  if (has("FAX") || has("PAGER")) return 3;
  if (has("PREF")) return 0;
  const bool voice = types.empty() || has("VOICE") || has("CELL") || has("HOME") || has("WORK");
  return voice ? 1 : 2;
}

// What a card holds but the entry has no field for is dropped and named; what only describes
// the card is not.
bool Describes(std::string_view name) {
  for (std::string_view n :
       {"VERSION", "PRODID", "UID", "REV", "KIND", "CLIENTPIDMAP", "N", "FN", "X-ABLABEL"})
    if (name == n) return true;
  return false;
}

Incoming FromVCard(const VCard& card, const std::string& file) {
  Incoming in{card.line, {}, {}, false};
  const VCardProperty* name = nullptr;
  // Among the forms of the name (ALTID), the first that code page 437 shows whole.
  for (const VCardProperty& p : card.properties)
    if (p.name == "FN" &&
        (!name || (!Shown(WholeText(*name, file, in)) && Shown(WholeText(p, file, in)))))
      name = &p;
  if (name) in.fields[0] = WholeText(*name, file, in);
  if (in.fields[0].empty())
    if (const VCardProperty* n = card.Find("N")) {
      const std::vector<std::string> c = n->Components(file, &in.guessed_charset);
      const std::string given = Component(c, 1), family = Component(c, 0);
      in.fields[0] = given.empty() ? family : family.empty() ? given : given + " " + family;
    }
  const VCardProperty* org = card.Find("ORG");
  if (in.fields[0].empty() && org)
    in.fields[0] = Component(org->Components(file), 0);
  else if (org && !org->value.empty())
    in.dropped.push_back("ORG");

  const VCardProperty* adr = card.Find("ADR");
  if (adr) {
    const std::vector<std::string> c = adr->Components(file, &in.guessed_charset);
    in.fields[1] = Component(c, 2);
    in.fields[2] = Component(c, 3);
    in.fields[3] = Component(c, 4);
    in.fields[4] = Component(c, 5);
    if (!Component(c, 0).empty()) in.dropped.push_back("ADR post office box");
    if (!Component(c, 1).empty()) in.dropped.push_back("ADR extended address");
    if (!Component(c, 6).empty()) in.dropped.push_back("ADR country");
  }
  const VCardProperty* tel = nullptr;
  for (const VCardProperty& p : card.properties)
    if (p.name == "TEL" && (!tel || TelRank(p) < TelRank(*tel))) tel = &p;
  if (tel) {
    std::string number = Component(tel->Components(file, &in.guessed_charset), 0);
    if (number.size() >= 4 && IEquals(std::string_view(number).substr(0, 4), "tel:"))
      number.erase(0, 4);
    in.fields[5] = number;
  }
  for (const VCardProperty& p : card.properties)
    if (&p != adr && &p != tel && p.name != "ORG" && !Describes(p.name) && !p.value.empty())
      in.dropped.push_back(p.name);
  return in;
}

struct CsvColumns {
  std::vector<std::optional<std::size_t>> at;  // of each of kColumns
  std::vector<std::string> header;
};

Incoming FromCsv(const CsvRecord& r, const CsvColumns& columns, const std::string& file) {
  if (r.fields.size() != columns.header.size())
    throw InputErrorAt(file, r.line,
                       std::to_string(r.fields.size()) + " fields where there are " +
                           std::to_string(columns.header.size()) + " columns");
  Incoming in{r.line, {}, {}, false};
  std::vector<bool> used(r.fields.size());
  for (std::size_t f = 0; f < in.fields.size(); ++f)
    if (const auto at = columns.at[f]) {
      in.fields[f] = r.fields[*at];
      used[*at] = true;
    }
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    if (!used[i] && !r.fields[i].empty()) in.dropped.push_back(columns.header[i]);
  return in;
}

// A number too long for its field loses blanks first, then brackets, dots and dashes, which a
// modem ignores; the dialler's + * # stay.
std::string Compacted(std::string number, std::size_t width) {
  for (std::string_view drop : {" \t", "()[].-"}) {
    if (ToCp437(number).bytes.size() <= width) break;
    std::erase_if(number, [&](char c) { return drop.find(c) != std::string_view::npos; });
  }
  return number;
}

}  // namespace

PhoneFormat GuessPhoneFormat(const std::string& file, std::string_view text) {
  const std::string ext = std::filesystem::path(file).extension().string();
  if (ext == ".vcf" || ext == ".VCF" || ext == ".vcard") return PhoneFormat::kVCard;
  if (ext == ".csv" || ext == ".CSV") return PhoneFormat::kCsv;
  // With no telling extension, the first 11 characters after leading blanks and line ends decide,
  // in all upper or all lower case; whatever else, even empty text, is taken as CSV.
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  const bool vcard =
      start != std::string_view::npos && text.size() - start >= 11 &&
      (text.compare(start, 11, "BEGIN:VCARD") == 0 || text.compare(start, 11, "begin:vcard") == 0);
  return vcard ? PhoneFormat::kVCard : PhoneFormat::kCsv;
}

void ExportPhoneBook(const std::filesystem::path& data, PhoneFormat format, VCardVersion version,
                     std::ostream& out) {
  if (format == PhoneFormat::kCsv) out << CsvLine({kColumns.begin(), kColumns.end()});
  EqualEntryUids uids;
  ForEachDirectoryEntry(data / kDirectory, [&](const PhoneEntry& e) {
    const EntryText t = Outside(e);
    out << (format == PhoneFormat::kCsv ? CsvLine({t.begin(), t.end()})
                                        : VCardOf(t, uids.Next(e.Serialize()), version));
  });
}

namespace {

// A card or row fitted into a record, with its fields as the report lists them.
struct FittedEntry {
  std::string record;
  std::vector<FieldIn> fields;
};

// `in` fitted as an import fits it; none, reported as skipped, when it cannot be an entry.
std::optional<FittedEntry> FitEntry(const Incoming& in, const std::string& file, bool cut,
                                    ImportReport& report) {
  if (std::all_of(in.fields.begin(), in.fields.end(),
                  [](const std::string& f) { return f.empty(); })) {
    report.Skipped(in.line, "no name, address or number");
    return std::nullopt;
  }
  if (in.fields[0].empty()) {
    report.Skipped(in.line, "no name (FN, N or ORG)");
    return std::nullopt;
  }
  PhoneEntry e;
  FittedEntry fitted;
  for (int f = 0; f < phone::kFieldCount; ++f) {
    const std::span<char> room = e.FieldBytes(static_cast<Field>(f + 1));
    std::string text = in.fields[static_cast<std::size_t>(f)];
    if (static_cast<Field>(f + 1) == Field::kPhone) {
      text = Compacted(text, room.size());
      if (text != in.fields[5] && ToCp437(text).bytes.size() <= room.size())
        report.Remark(in.line, "the number \"" + Printable(in.fields[5]) + "\" is stored as \"" +
                                   Printable(text) + "\", without its blanks and punctuation");
      if (ToCp437(text).bytes.size() > room.size() && !cut) {
        report.Skipped(in.line, "the number \"" + Printable(in.fields[5]) + "\" is longer than " +
                                    std::to_string(room.size()) +
                                    " characters without its blanks and punctuation (--cut "
                                    "stores it cut)");
        return std::nullopt;
      }
    }
    FieldIn fit;
    try {
      fit = Fit(kColumns[static_cast<std::size_t>(f)], text, room.size());
    } catch (const InputError& bad) {
      throw InputErrorAt(file, in.line, bad.what());
    }
    for (std::size_t i = 0; i < room.size(); ++i)
      room[i] = i < fit.stored.size() ? fit.stored[i] : ' ';
    fitted.fields.push_back(std::move(fit));
  }
  fitted.record = e.Serialize();
  return fitted;
}

// Each card or row of `lines` handed to `take`, a malformed one skipped (reported) or refused.
void ForEachIncoming(InputLines& lines, const std::string& file, PhoneFormat format, bool skip_bad,
                     ImportReport& report, const std::function<void(const Incoming&)>& take) {
  if (format == PhoneFormat::kVCard) {
    VCardReader cards(lines);
    VCard card;
    ForEachRecord(lines, report, skip_bad, [&] {
      if (!cards.Next(card)) return false;
      take(FromVCard(card, file));
      return true;
    });
    return;
  }
  CsvReader rows(lines);
  CsvRecord row;
  CsvColumns columns;
  if (!rows.Next(row)) throw InputErrorAt(file, 0, "no header row");
  std::vector<std::string> unknown;
  columns.at = ColumnsByName(row.fields, kColumns, unknown);
  columns.header = row.fields;
  if (std::none_of(columns.at.begin(), columns.at.end(), [](auto& a) { return a.has_value(); }))
    throw InputErrorAt(file, 1,
                       "the header row names none of name, address, city, state, zip, phone");
  ForEachRecord(lines, report, skip_bad, [&] {
    if (!rows.Next(row)) return false;
    take(FromCsv(row, columns, file));
    return true;
  });
}

void ReportAdded(const Incoming& in, const FittedEntry& fitted, ImportReport& report) {
  if (in.guessed_charset)
    report.Remark(in.line, "text that is not UTF-8 and names no CHARSET, read as Windows-1252");
  report.Added(in.line, fitted.fields, in.dropped);
}

}  // namespace

std::string FitPhoneEntries(std::string_view text, const std::string& file, PhoneFormat format,
                            ImportReport& report) {
  std::string added;
  if (text.empty()) return added;
  std::FILE* stream = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!stream) throw InputErrorAt(file, 0, std::strerror(errno));
  InputLines lines(stream, file);
  ForEachIncoming(lines, file, format, false, report, [&](const Incoming& in) {
    const std::optional<FittedEntry> fitted = FitEntry(in, file, false, report);
    if (!fitted) return;
    ReportAdded(in, *fitted, report);
    added += fitted->record;
  });
  return added;
}

bool ImportPhoneBook(const std::filesystem::path& data, const std::string& file,
                     std::optional<PhoneFormat> format, const PhoneImport& how, std::ostream& out) {
  InputLines lines(file);
  const PhoneFormat read_as = format.value_or(GuessPhoneFormat(file, lines.Peek()));
  const std::filesystem::path target = data / kDirectory;
  std::optional<kit::DataLock> lock;
  if (!how.dry_run) lock.emplace(LockForChange(target));
  // The new entries go where the phone book would insert its next one: after the records it
  // counts (a cut-off last one completed with zero bytes, as it reads it).
  std::string bytes = ReadWholeFile(target, true);
  bytes.resize(DirectoryCount(bytes.size()) * PhoneEntry::kSize, '\0');
  // An entry already there is known by its fields; a zero byte reads as a blank.
  const auto key = [](std::string record) {
    std::replace(record.begin(), record.end(), '\0', ' ');
    return record;
  };
  std::unordered_set<std::string> present;
  if (!how.allow_duplicates)
    for (std::size_t at = 0; at < bytes.size(); at += PhoneEntry::kSize)
      present.insert(key(bytes.substr(at, PhoneEntry::kSize)));
  std::optional<WholeFileWriter> writer;
  if (!how.dry_run) {
    writer.emplace(target);
    writer->Write(bytes);
  }

  ImportReport report(how.dry_run, &out);
  ForEachIncoming(lines, file, read_as, how.skip_bad, report, [&](const Incoming& in) {
    const std::optional<FittedEntry> fitted = FitEntry(in, file, how.cut, report);
    if (!fitted) return;
    if (!how.allow_duplicates && present.count(key(fitted->record))) {
      report.Skipped(in.line, "already in " + std::string(kDirectory));
      return;
    }
    ReportAdded(in, *fitted, report);
    if (writer) writer->Write(fitted->record);
  });

  if (how.dry_run) {
    out << report.Summary(kDirectory, true) << "\n";
    return report.Whole();
  }
  if (report.AddedCount() > 0) writer->Commit();
  out << report.Summary(kDirectory, false) << "\n";
  return report.Whole();
}

}  // namespace tavotool
