// SPDX-License-Identifier: MIT
// A small reader of our own for OFX: the elements a register needs, the SGML and XML forms alike.
#include "tavotool/ofx_reader.h"

#include <algorithm>

#include "kit/console/text.h"
#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

// The value of a header field: "CHARSET:1252" (1.x) or encoding="UTF-8" (2.x, when `xml_key`
// is given).
std::string HeaderValue(std::string_view head, std::string_view sgml_key,
                        std::string_view xml_key) {
  // The 1.x form is tried first and its value runs to the line end. The 2.x value runs to the
  // closing quote, which is why `xml_key` includes the opening one. A field that is not found
  // gives an empty string.
  std::size_t at = head.find(sgml_key);
  if (at != std::string_view::npos) {
    at += sgml_key.size();
    const std::size_t end = head.find_first_of("\r\n", at);
    return std::string(Trimmed(head.substr(at, end - at)));
  }
  if (xml_key.empty()) return {};
  at = head.find(xml_key);
  if (at == std::string_view::npos) return {};
  at += xml_key.size();
  const std::size_t end = head.find_first_of("\"'", at);
  return std::string(head.substr(at, end - at));
}

// Pairs a TRNTYPE with the register's type. A TRNTYPE not in the table leaves the type empty,
// which Next may still turn into "Check".
struct TypeOf {
  std::string_view trntype, type;
};
constexpr TypeOf kTypes[] = {{"CREDIT", "Deposit"},  {"DEP", "Deposit"},  {"DIRECTDEP", "Deposit"},
                             {"INT", "Interest"},    {"DIV", "Interest"}, {"FEE", "Acct.Fee"},
                             {"SRVCHG", "Acct.Fee"}, {"CHECK", "Check"}};

// Elements of a transaction that say nothing the register could hold.
bool Describes(std::string_view tag) {
  // Next asks this about elements it did not take. A name listed here is passed over silently; one
  // that is not goes into `dropped`. NAME is listed because a second NAME gets this far.
  for (std::string_view t : {"TRNTYPE", "DTPOSTED", "DTUSER", "DTAVAIL", "TRNAMT", "FITID",
                             "CHECKNUM", "NAME", "MEMO", "PAYEE", "SRVRTID", "CORRECTFITID",
                             "CORRECTACTION", "CURRENCY", "CURSYM", "CURRATE", "ORIGCURRENCY"})
    if (tag == t) return true;
  return false;
}

}  // namespace

// `text_` is a view, so the caller's text must outlive the reader.
OfxReader::OfxReader(std::string_view text, std::string file)
    : text_(text), file_(std::move(file)) {
  const std::size_t body = text.find("<OFX>");
  if (body == std::string_view::npos) throw InputErrorAt(file_, 0, "no <OFX>: not an OFX file");
  const std::string_view head = text.substr(0, body);
  const std::string charset = kit::UpperAscii(HeaderValue(head, "CHARSET:", "encoding=\""));
  const std::string encoding = kit::UpperAscii(HeaderValue(head, "ENCODING:", ""));
  // 1.x says CHARSET:1252 (or ISO-8859-1) under ENCODING:USASCII; UTF-8 needs no conversion.
  if (encoding != "UTF-8" && !charset.empty() && charset != "NONE" && charset != "UTF-8" &&
      charset != "CSUNICODE")
    charset_ = charset == "1252" ? "WINDOWS-1252" : charset;
  // Counts the header's lines, because NextTag starts counting at the body.
  for (std::size_t i = 0; i < body; ++i)
    if (text[i] == '\n') ++line_;
  at_ = body;
}

// Entities are replaced in a single pass, so "&amp;lt;" gives "&lt;" and not "<". An & that begins
// no listed entity stays, as in "AT&T". The charset conversion runs last, over the whole value.
std::string OfxReader::Decoded(std::string_view raw) const {
  std::string v;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},
          {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
      bool replaced = false;
      for (const auto& [name, c] : kEntities)
        if (raw.substr(i, name.size()) == name) {
          v += c;
          // One less than the entity's length, since the loop adds the last step.
          i += name.size() - 1;
          replaced = true;
          break;
        }
      if (replaced) continue;
    }
    v += raw[i];
  }
  if (!charset_.empty()) ConvertToUtf8(v, charset_);
  return v;
}

bool OfxReader::NextTag(Tag& tag) {
  for (;;) {
    const std::size_t open = text_.find('<', at_);
    if (open == std::string_view::npos) return false;
    // Counting resumes where the last tag ended, so no line end is counted twice.
    line_ += static_cast<std::size_t>(std::count(text_.begin() + static_cast<long>(at_),
                                                 text_.begin() + static_cast<long>(open), '\n'));
    const std::size_t close = text_.find('>', open);
    if (close == std::string_view::npos)
      throw InputErrorAt(file_, line_, "a tag that is never closed with >");
    at_ = close + 1;
    const std::string_view inside = text_.substr(open + 1, close - open - 1);
    if (inside.empty() || inside[0] == '?' || inside[0] == '!') continue;  // <?OFX ...?>, comments
    tag.name = kit::UpperAscii(Trimmed(inside));
    tag.line = line_;
    // The value ends at the next tag of any kind, so a leaf without an end tag works like one with
    // it: "<TRNAMT>-12.50" followed by "<FITID>" gives "-12.50". After the last tag it runs to the
    // end of the text.
    const std::size_t next = std::min(text_.find('<', at_), text_.size());
    tag.value = Decoded(Trimmed(text_.substr(at_, next - at_)));
    return true;
  }
}

bool OfxReader::Next(BankTransaction& t) {
  Tag tag;
  while (NextTag(tag)) {
    // Kept in the reader between calls, since one ACCTID precedes many transactions. The inner
    // loop leaves it alone, so an ACCTID inside a transaction does not change the prefix of the
    // ids.
    if (tag.name == "ACCTID") account_ = tag.value;
    if (tag.name != "STMTTRN") continue;
    // Cleared first, or the caller's previous date and type would pass the checks below.
    t = BankTransaction{};
    t.line = tag.line;
    std::string trntype, name, memo, posted, amount, fitid;
    bool closed = false;
    while (NextTag(tag)) {
      if (tag.name == "/STMTTRN") {
        closed = true;
        break;
      }
      // Either tag means that the transaction was left open; `closed` stays false and the error
      // below names its starting line.
      if (tag.name == "STMTTRN" || tag.name == "/BANKTRANLIST") break;
      // End tags and elements without text carry nothing to store.
      if (tag.name[0] == '/' || tag.value.empty()) continue;
      if (tag.name == "TRNTYPE")
        trntype = kit::UpperAscii(tag.value);
      else if (tag.name == "DTPOSTED")
        posted = tag.value;
      else if (tag.name == "TRNAMT")
        amount = tag.value;
      else if (tag.name == "FITID")
        fitid = tag.value;
      else if (tag.name == "CHECKNUM")
        t.check = tag.value;
      else if (tag.name == "NAME" && name.empty())
        name = tag.value;
      else if (tag.name == "MEMO")
        memo = tag.value;
      else if (!Describes(tag.name) &&
               std::find(t.dropped.begin(), t.dropped.end(), tag.name) == t.dropped.end())
        t.dropped.push_back(tag.name);
    }
    if (!closed) throw InputErrorAt(file_, t.line, "a <STMTTRN> without its </STMTTRN>");
    // YYYYMMDD, then maybe a time and a zone; the date is the bank's own.
    if (posted.size() >= 8) t.date = DateByFormat(posted.substr(0, 8), "%Y%m%d");
    if (!t.date)
      throw InputErrorAt(file_, t.line, "a transaction without a DTPOSTED date (YYYYMMDD)");
    // Some banks write a decimal comma; OFX allows it.
    const bool comma =
        amount.find(',') != std::string::npos && amount.find('.') == std::string::npos;
    const auto a = AmountText(amount, comma);
    if (!a) throw InputErrorAt(file_, t.line, "a transaction without a TRNAMT amount");
    t.amount = *a;
    for (const TypeOf& m : kTypes)
      if (trntype == m.trntype) t.type = m.type;
    // Needs the amount set above: a DEBIT of -40.00 with CHECKNUM 1021 becomes a "Check".
    if (t.type.empty() && !t.check.empty() && t.amount[0] == '-') t.type = "Check";
    // Comes after the type is chosen, so that a "Check" type goes together with a number that is
    // not all digits.
    if (t.check.find_first_not_of("0123456789") != std::string::npos) {
      t.dropped.push_back("CHECKNUM");
      t.check.clear();
      if (t.type == "Check") t.type.clear();
    }
    t.memo = name.empty() ? memo : name;
    // A memo is reported as dropped only when a different name took its place.
    if (!name.empty() && !memo.empty() && memo != name) t.dropped.push_back("MEMO");
    if (!fitid.empty()) t.fitid = account_ + "/" + fitid;
    std::replace_if(
        t.fitid.begin(), t.fitid.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return true;
  }
  return false;
}

}  // namespace tavotool
