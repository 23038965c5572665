// SPDX-License-Identifier: MIT
#include "tavotool/vcard.h"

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

bool QuotedPrintableLine(std::string_view logical) {
  const std::size_t colon = logical.find(':');
  return colon != std::string_view::npos &&
         UpperAscii(logical.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

bool Base64Line(std::string_view logical) {
  const std::size_t colon = logical.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string head = UpperAscii(logical.substr(0, colon));
  return head.find("BASE64") != std::string::npos || head.find("ENCODING=B") != std::string::npos;
}

// A line that only base64 digits make up: how 2.1 goes on with a base64 value, unindented, up
// to a blank line.
bool Base64Digits(std::string_view line) {
  return !line.empty() && line.find_first_not_of(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                              "0123456789+/= \t") == std::string_view::npos;
}

// Physical lines joined into logical ones: a line that starts with a blank or a tab continues
// the one before (3.0, 4.0), a quoted-printable value ending in "=" goes on (2.1), and so does
// a base64 value on lines of base64 digits (2.1).
template <typename Lines>
std::vector<PhysicalLine> Unfold(const Lines& physical, std::vector<std::string>& storage) {
  std::vector<std::pair<std::size_t, std::string>> joined;
  bool in_base64 = false;
  for (const auto& p : physical) {
    const std::string_view text = p.text;
    if (!joined.empty() && !text.empty() && (text[0] == ' ' || text[0] == '\t')) {
      joined.back().second += text.substr(1);
      continue;
    }
    if (!joined.empty() && QuotedPrintableLine(joined.back().second) &&
        !joined.back().second.empty() && joined.back().second.back() == '=') {
      joined.back().second.pop_back();
      joined.back().second += text;
      continue;
    }
    if (in_base64 && Base64Digits(text)) {
      joined.back().second += text;
      continue;
    }
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      in_base64 = false;
      continue;
    }
    joined.emplace_back(p.number, std::string(text));
    in_base64 = Base64Line(text);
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

std::vector<std::string> VCardProperty::Components(const std::string& file, bool* guessed) const {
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
    if (guessed) *guessed = true;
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

bool VCardReader::NextLine(Physical& line) {
  if (pending_) {
    line = std::move(*pending_);
    pending_.reset();
    return true;
  }
  if (!lines_.Next(line.text)) return false;
  line.number = lines_.Number();
  return true;
}

bool VCardReader::Next(VCard& card) {
  const std::string& file = lines_.Path();
  Physical line;
  // Up to the next BEGIN; text before it is reported once, as one fault.
  std::size_t stray = 0;
  for (;;) {
    if (!NextLine(line)) {
      if (stray) throw InputErrorAt(file, stray, "text outside a card");
      if (!any_) {
        any_ = true;  // said once
        throw InputErrorAt(file, 0, "no BEGIN:VCARD: not a vCard file");
      }
      return false;
    }
    const std::string_view t = line.text;
    if (IEquals(t, "BEGIN:VCARD")) break;
    if (t.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!stray) stray = line.number;
    if (IEquals(t, "END:VCARD")) {
      pending_.reset();
      throw InputErrorAt(file, line.number, "END:VCARD without BEGIN:VCARD");
    }
  }
  if (stray) {
    pending_ = std::move(line);
    throw InputErrorAt(file, stray, "text outside a card");
  }
  any_ = true;
  const std::size_t begin = line.number;
  card_lines_.clear();
  for (;;) {
    if (!NextLine(line)) throw InputErrorAt(file, begin, "the card begun here has no END:VCARD");
    if (IEquals(line.text, "END:VCARD")) break;
    if (IEquals(line.text, "BEGIN:VCARD")) {
      const std::size_t next = line.number;
      pending_ = std::move(line);
      throw InputErrorAt(
          file, begin,
          "the card begun here has no END:VCARD before the card of line " + std::to_string(next));
    }
    card_lines_.push_back(std::move(line));
  }
  card = VCard{begin, {}};
  std::vector<std::string> storage;
  for (const PhysicalLine& logical : Unfold(card_lines_, storage))
    card.properties.push_back(ParseProperty(logical, file));
  return true;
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
