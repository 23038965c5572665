// SPDX-License-Identifier: MIT
#include "tavotool/vcard.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "kit/console/text.h"
#include "tavotool/input_error.h"
#include "tavotool/text.h"

namespace tavotool {
namespace {

using kit::UpperAscii;

struct PhysicalLine {
  std::size_t number;
  std::string_view text;
};

std::vector<PhysicalLine> SplitLines(std::string_view text) {
  std::vector<PhysicalLine> lines;
  std::size_t number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({number++, line});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool QuotedPrintableLine(std::string_view logical) {
  const std::size_t colon = logical.find(':');
  return colon != std::string_view::npos &&
         UpperAscii(logical.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines joined into logical ones: a line that starts with a blank or a tab continues
// the one before (3.0, 4.0), and a quoted-printable value ending in "=" goes on (2.1).
std::vector<PhysicalLine> Unfold(const std::vector<PhysicalLine>& physical,
                                 std::vector<std::string>& storage) {
  std::vector<std::pair<std::size_t, std::string>> joined;
  for (const PhysicalLine& p : physical) {
    if (!joined.empty() && !p.text.empty() && (p.text[0] == ' ' || p.text[0] == '\t')) {
      joined.back().second += p.text.substr(1);
      continue;
    }
    if (!joined.empty() && QuotedPrintableLine(joined.back().second) &&
        !joined.back().second.empty() && joined.back().second.back() == '=') {
      joined.back().second.pop_back();
      joined.back().second += p.text;
      continue;
    }
    joined.emplace_back(p.number, std::string(p.text));
  }
  storage.clear();
  storage.reserve(joined.size());
  std::vector<PhysicalLine> logical;
  for (auto& [number, text] : joined) {
    storage.push_back(std::move(text));
    logical.push_back({number, storage.back()});
  }
  return logical;
}

// "group.NAME;P=V;BARE:value"
VCardProperty ParseProperty(const PhysicalLine& line, const std::string& file) {
  std::string_view t = line.text;
  std::size_t colon = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '"') quoted = !quoted;
    if (t[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos)
    throw InputErrorAt(file, line.number, "a line that is no property (it has no colon)");
  VCardProperty p{line.number, {}, {}, std::string(t.substr(colon + 1))};
  std::vector<std::string> parts;
  std::string part;
  quoted = false;
  for (char c : t.substr(0, colon)) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(std::move(part));
  std::string_view name = parts[0];
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  if (name.empty()) throw InputErrorAt(file, line.number, "a property without a name");
  p.name = UpperAscii(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    std::string key = eq == std::string::npos ? "TYPE" : UpperAscii(parts[i].substr(0, eq));
    std::string value = eq == std::string::npos ? parts[i] : parts[i].substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    p.params.emplace_back(std::move(key), std::move(value));
  }
  return p;
}

std::string DecodeQuotedPrintable(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '=' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(v.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

// Bytes in `charset` as UTF-8; none when the C library does not know the charset or the bytes
// are not in it.
bool ConvertToUtf8(std::string& bytes, const std::string& charset) {
  iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in_p = bytes.data();
  std::size_t in_left = bytes.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  const bool ok = ::iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  if (ok) bytes.assign(out.data(), static_cast<std::size_t>(out_p - out.data()));
  return ok;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[++i];
      out += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string VCardProperty::Param(std::string_view key) const {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return {};
}

std::vector<std::string> VCardProperty::Components(const std::string& file) const {
  std::string bytes = value;
  for (const auto& [k, v] : params)
    if ((k == "ENCODING" && IEquals(v, "QUOTED-PRINTABLE")) ||
        (k == "TYPE" && IEquals(v, "QUOTED-PRINTABLE")))
      bytes = DecodeQuotedPrintable(bytes);
  const std::string charset = Param("CHARSET");
  if (!charset.empty() && !IEquals(charset, "UTF-8")) {
    if (!ConvertToUtf8(bytes, charset))
      throw InputErrorAt(file, line, "a value not in its CHARSET " + charset);
  } else if (!IsUtf8(bytes)) {
    // Old phones wrote their own code page without saying so.
    ConvertToUtf8(bytes, "WINDOWS-1252");
  }
  std::vector<std::string> components;
  std::string current;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' && i + 1 < bytes.size()) {
      current += bytes[i];
      current += bytes[++i];
    } else if (bytes[i] == ';') {
      components.push_back(Unescape(current));
      current.clear();
    } else {
      current += bytes[i];
    }
  }
  components.push_back(Unescape(current));
  return components;
}

const VCardProperty* VCard::Find(std::string_view name) const {
  for (const VCardProperty& p : properties)
    if (p.name == name) return &p;
  return nullptr;
}

std::vector<VCard> ReadVCards(std::string_view text, const std::string& file) {
  std::vector<std::string> storage;
  const std::vector<PhysicalLine> lines = Unfold(SplitLines(text), storage);
  std::vector<VCard> cards;
  bool inside = false;
  for (const PhysicalLine& line : lines) {
    if (line.text.find_first_not_of(" \t") == std::string_view::npos) continue;
    const bool begin = IEquals(line.text, "BEGIN:VCARD"), end = IEquals(line.text, "END:VCARD");
    if (begin) {
      if (inside)
        throw InputErrorAt(
            file, line.number,
            "a card begins inside the card of line " + std::to_string(cards.back().line));
      cards.push_back({line.number, {}});
      inside = true;
    } else if (end) {
      if (!inside) throw InputErrorAt(file, line.number, "END:VCARD without BEGIN:VCARD");
      inside = false;
    } else if (!inside) {
      throw InputErrorAt(file, line.number, "text outside a card");
    } else {
      cards.back().properties.push_back(ParseProperty(line, file));
    }
  }
  if (inside) throw InputErrorAt(file, cards.back().line, "the card begun here has no END:VCARD");
  if (cards.empty()) throw InputErrorAt(file, 0, "no BEGIN:VCARD: not a vCard file");
  return cards;
}

std::string EscapeVCardText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';')
      out += {'\\', c};
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace tavotool
