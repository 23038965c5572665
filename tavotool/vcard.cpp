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

void ToUpperInPlace(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

// Whether `word` (in upper case) stands, in any case, before the first colon of `logical`.
bool HeadHas(std::string_view logical, std::string_view word) {
  const std::size_t colon = logical.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view head = logical.substr(0, colon);
  for (std::size_t i = 0; i + word.size() <= head.size(); ++i)
    if (IEquals(head.substr(i, word.size()), word)) return true;
  return false;
}

bool QuotedPrintableLine(std::string_view logical) {
  return HeadHas(logical, "QUOTED-PRINTABLE");
}

bool Base64Line(std::string_view logical) {
  return HeadHas(logical, "BASE64") || HeadHas(logical, "ENCODING=B");
}

// A line that only base64 digits make up: how 2.1 goes on with a base64 value, unindented, up
// to a blank line.
bool Base64Digits(std::string_view line) {
  return !line.empty() && line.find_first_not_of(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                              "0123456789+/= \t") == std::string_view::npos;
}

// "group.NAME;P=V;BARE:value", into `p` (whose strings keep their room from the card before).
void ParseProperty(std::size_t number, std::string_view t, const std::string& file,
                   VCardProperty& p) {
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
    throw InputErrorAt(file, number, "a line that is no property (it has no colon)");
  p.line = number;
  p.value.assign(t.substr(colon + 1));
  // The parts between the semicolons outside quotes: the name, then the parameters.
  const std::string_view head = t.substr(0, colon);
  std::size_t params = 0, part_start = 0;
  bool named = false;
  quoted = false;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i < head.size() && (head[i] != ';' || quoted)) continue;
    const std::string_view part = head.substr(part_start, i - part_start);
    part_start = i + 1;
    if (!named) {
      named = true;
      std::string_view name = part;
      if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
      if (name.empty()) throw InputErrorAt(file, number, "a property without a name");
      p.name.assign(name);
      ToUpperInPlace(p.name);
      continue;
    }
    if (params == p.params.size()) p.params.emplace_back();
    auto& [key, value] = p.params[params++];
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      key.assign("TYPE");
      value.assign(part);
    } else {
      key.assign(part.substr(0, eq));
      ToUpperInPlace(key);
      value.assign(part.substr(eq + 1));
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
  }
  p.params.resize(params);
}

std::string DecodeQuotedPrintable(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Needs two hex digits after the "="; otherwise the "=" is kept as it stands. "=C3=A9" yields
    // the two bytes C3 A9, which become one character only when read as UTF-8.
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
  out.reserve(s.size());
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

// Compares exactly, so the key must be given in upper case, as ParseProperty stores the names.
std::string VCardProperty::Param(std::string_view key) const {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return {};
}

std::vector<std::string> VCardProperty::Components(const std::string& file, bool* guessed) const {
  // The value as it is, unless a decoding makes it anew.
  std::string decoded;
  std::string_view bytes = value;
  const auto decode = [&](auto&& how) {
    if (bytes.data() != decoded.data()) decoded.assign(bytes);
    how(decoded);
    bytes = decoded;
  };
  for (const auto& [k, v] : params)
    if ((k == "ENCODING" && IEquals(v, "QUOTED-PRINTABLE")) ||
        (k == "TYPE" && IEquals(v, "QUOTED-PRINTABLE")))
      decode([](std::string& b) { b = DecodeQuotedPrintable(b); });
  const std::string charset = Param("CHARSET");
  if (!charset.empty() && !IEquals(charset, "UTF-8")) {
    bool converted = true;
    decode([&](std::string& b) { converted = ConvertToUtf8(b, charset); });
    if (!converted) throw InputErrorAt(file, line, "a value not in its CHARSET " + charset);
  } else if (!IsUtf8(bytes)) {
    // Old phones wrote their own code page without saying so.
    decode([](std::string& b) { ConvertToUtf8(b, "WINDOWS-1252"); });
    if (guessed) *guessed = true;
  }
  // Split at the semicolons that no backslash escapes.
  std::vector<std::string> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' && i + 1 < bytes.size()) {
      ++i;
    } else if (bytes[i] == ';') {
      components.push_back(Unescape(bytes.substr(start, i - start)));
      start = i + 1;
    }
  }
  components.push_back(Unescape(bytes.substr(start)));
  return components;
}

// The pointer refers into the card's own vector and holds only while that vector is left
// unchanged.
const VCardProperty* VCard::Find(std::string_view name) const {
  for (const VCardProperty& p : properties)
    if (p.name == name) return &p;
  return nullptr;
}

bool VCardReader::NextLine(Physical& line) {
  if (pending_) {
    std::swap(line, *pending_);  // the room of the line taken goes to the next pending one
    pending_.reset();
    return true;
  }
  if (!lines_.Next(line.text)) return false;
  line.number = lines_.Number();
  return true;
}

bool VCardReader::Next(VCard& card) {
  const std::string& file = lines_.Path();
  Physical& line = line_;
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
  // The card's lines, each read into the room a line of an earlier card left.
  std::size_t count = 0;
  for (;; ++count) {
    if (count == card_lines_.size()) card_lines_.emplace_back();
    Physical& next = card_lines_[count];
    if (!NextLine(next)) throw InputErrorAt(file, begin, "the card begun here has no END:VCARD");
    if (IEquals(next.text, "END:VCARD")) break;
    if (IEquals(next.text, "BEGIN:VCARD")) {
      const std::size_t at = next.number;
      pending_ = std::move(next);
      throw InputErrorAt(
          file, begin,
          "the card begun here has no END:VCARD before the card of line " + std::to_string(at));
    }
  }
  Unfold(count);
  card.line = begin;
  std::size_t properties = 0;
  for (const Logical& logical : logical_) {
    if (properties == card.properties.size()) card.properties.emplace_back();
    ParseProperty(logical.number, logical.text, file, card.properties[properties++]);
  }
  card.properties.resize(properties);
  return true;
}

// Physical lines joined into logical ones: a line that starts with a blank or a tab continues
// the one before (3.0, 4.0), a quoted-printable value ending in "=" goes on (2.1), and so does
// a base64 value on lines of base64 digits (2.1). A logical line of one physical line is that
// line's text; one joined from more is built in joined_.
void VCardReader::Unfold(std::size_t count) {
  std::vector<Group>& groups = groups_;
  groups.clear();
  std::size_t joined_used = 0;
  const auto text_of = [&](const Group& g) -> std::string_view {
    return g.joined == kNotJoined ? std::string_view(card_lines_[g.first].text)
                                  : std::string_view(joined_[g.joined]);
  };
  // The last group's text, made its own to append to.
  const auto own = [&]() -> std::string& {
    Group& g = groups.back();
    if (g.joined == kNotJoined) {
      if (joined_used == joined_.size()) joined_.emplace_back();
      joined_[joined_used].assign(card_lines_[g.first].text);
      g.joined = joined_used++;
    }
    return joined_[g.joined];
  };
  bool in_base64 = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view text = card_lines_[i].text;
    if (!groups.empty() && !text.empty() && (text[0] == ' ' || text[0] == '\t')) {
      own() += text.substr(1);
      continue;
    }
    if (!groups.empty()) {
      const std::string_view last = text_of(groups.back());
      if (QuotedPrintableLine(last) && !last.empty() && last.back() == '=') {
        std::string& t = own();
        t.pop_back();
        t += text;
        continue;
      }
    }
    if (in_base64 && Base64Digits(text)) {
      own() += text;
      continue;
    }
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      in_base64 = false;
      continue;
    }
    groups.push_back({card_lines_[i].number, i, kNotJoined});
    in_base64 = Base64Line(text);
  }
  // Only now, with joined_ grown for good, do views into it stay valid.
  logical_.clear();
  for (const Group& g : groups) logical_.push_back({g.number, text_of(g)});
}

std::string EscapeVCardText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t special = i;
    while (special < text.size() && text[special] != '\\' && text[special] != ',' &&
           text[special] != ';' && text[special] != '\n')
      ++special;
    out.append(text.substr(i, special - i));  // the plain run before it
    if (special == text.size()) break;
    out += '\\';
    out += text[special] == '\n' ? 'n' : text[special];
    i = special + 1;
  }
  return out;
}

}  // namespace tavotool
