// SPDX-License-Identifier: MIT
// Unfolding and folding iCalendar content lines.
#include "tavotool/ical_lines.h"

namespace tavotool {
namespace {

// Turns physical lines into content lines and back. Next joins a line with the ones after it that
// begin with a blank, through PhysicalLine, which moves the shared position and line count;
// WriteContentLine does the reverse. The 75 leaves out the CR LF.
constexpr std::size_t kFoldOctets = 75;

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The physical line at `pos` without its CR LF; `pos` moves past it.
std::string_view PhysicalLine(std::string_view text, std::size_t& pos, std::size_t& number) {
  const std::size_t end = text.find('\n', pos);
  std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  ++number;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool ContentLines::Next(ContentLine& into) {
  std::string_view first;
  std::size_t start = pos_;
  // Empty lines still pass through PhysicalLine, so they count in number_. With nothing but empty
  // lines left, `into` stays untouched.
  while (first.empty()) {
    if (pos_ >= text_.size()) return false;
    start = pos_;
    first = PhysicalLine(text_, pos_, number_);
  }
  into.line = number_;
  into.offset = start;
  into.cut_from = 0;
  into.text.clear();
  std::size_t length = 0;
  // The length grows past the bound too, so cut_from can give the full size while the text stops
  // growing.
  const auto take = [&](std::string_view part) {
    length += part.size();
    if (into.text.size() < kMaxContentLine)
      into.text.append(part.substr(0, kMaxContentLine - into.text.size()));
  };
  take(first);
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
    take(PhysicalLine(text_, pos_, number_).substr(1));
  }
  if (length > kMaxContentLine) {
    into.cut_from = length;
    // A character that the bound splits goes whole.
    std::size_t keep = into.text.size(), lead = keep;
    while (lead > 0 && IsContinuation(into.text[lead - 1])) --lead;
    // A two-byte character whose first byte is the last one kept: lead - 1 + 2 is keep + 1, so
    // that byte goes.
    if (lead > 0) {
      const auto c = static_cast<unsigned char>(into.text[lead - 1]);
      const std::size_t width = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (lead - 1 + width > keep) keep = lead - 1;
    }
    std::size_t backslashes = 0;
    while (backslashes < keep && into.text[keep - 1 - backslashes] == '\\') ++backslashes;
    // An odd run ends in a backslash whose partner was cut off; an even run is whole pairs.
    if (backslashes % 2) --keep;
    into.text.resize(keep);
  }
  return true;
}

void WriteContentLine(std::ostream& out, std::string_view line) {
  std::size_t room = kFoldOctets;
  while (line.size() > room) {
    // line[cut] would open the next physical line, so it must not be a continuation byte.
    std::size_t cut = room;
    while (cut > 0 && IsContinuation(line[cut])) --cut;
    out.write(line.data(), static_cast<std::streamsize>(cut));
    out.write("\r\n ", 3);
    line.remove_prefix(cut);
    room = kFoldOctets - 1;  // the blank that continues the line counts
  }
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.write("\r\n", 2);
}

}  // namespace tavotool
