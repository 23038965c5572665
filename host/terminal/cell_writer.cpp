// SPDX-License-Identifier: MIT
#include "host/terminal/cell_writer.h"

namespace host {
namespace {

// SGR numbers of a colour: 30-37 and 90-97 for a foreground, 40-47 and 100-107 for a background,
// 39 and 49 for the terminal's default.
int ColourParameter(int colour, bool background) {
  // Colour 12 gives 30 + 60 + 12 - 8 = 94 as a foreground and 104 as a background.
  const int base = background ? 40 : 30;
  if (colour < 0) return base + 9;
  return colour < 8 ? base + colour : base + 60 + colour - 8;
}

void AppendParameter(std::string& sgr, int n) {
  // The string starts as the two bytes ESC and [, so a longer one already holds a parameter and
  // needs a separator.
  if (sgr.size() > 2) sgr += ';';
  sgr += std::to_string(n);
}

}  // namespace

CellWriter::CellWriter(ColourDepth depth, Options options) : options_(options) {
  for (const PairColours& p : PairsFor(depth)) {
    // Pair numbers are indexes here; a number that PairsFor leaves out keeps the terminal's
    // default colours.
    if (pairs_.size() <= static_cast<std::size_t>(p.pair))
      pairs_.resize(static_cast<std::size_t>(p.pair) + 1);
    pairs_[static_cast<std::size_t>(p.pair)] = {p.foreground, p.background};
  }
  if (pairs_.empty()) pairs_.resize(1);  // pair 0: the terminal's own colours, without colours
  // With colours, the PC's black goes out as black: the terminal's default background may be
  // any colour (a light theme).
  if (depth == ColourDepth::kEight)
    pairs_[0] = {kEightColourPairZero.foreground, kEightColourPairZero.background};
}

void CellWriter::Forget() {
  // The next SetStyle then starts from a reset, and the next MoveTo sends row and column in full,
  // since no cell has row -1.
  sgr_known_ = false;
  row_ = column_ = -1;
}

void CellWriter::MoveTo(int row, int column) {
  // Put has already advanced the position by one column, so a run of neighbouring cells needs no
  // move at all.
  if (row == row_ && column == column_) return;
  if (row == row_ && options_.column_move)
    out_ += "\x1b[" + std::to_string(column + 1) + "G";
  else
    out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  row_ = row;
  column_ = column;
}

void CellWriter::SetStyle(const CellStyle& style) {
  // A pair outside the table gets the terminal's default colours, which need not be those of pair
  // 0.
  Sgr want = style.pair >= 0 && static_cast<std::size_t>(style.pair) < pairs_.size()
                 ? pairs_[static_cast<std::size_t>(style.pair)]
                 : Sgr{};
  want.bold = style.bold;
  want.blink = style.blink;
  want.underline = style.underline;
  want.reverse = style.reverse;
  std::string sgr = "\x1b[";
  const bool attribute_off = (sgr_.bold && !want.bold) || (sgr_.blink && !want.blink) ||
                             (sgr_.underline && !want.underline) || (sgr_.reverse && !want.reverse);
  // Switching an attribute off takes a reset, after which everything is set again.
  const bool from_scratch = !sgr_known_ || attribute_off;
  // A reset leaves the terminal in the state of an empty Sgr, so comparing with that sends again
  // whatever is wanted. From bold red to plain red on the default background this gives ESC [ 0;31
  // m.
  const Sgr was = from_scratch ? Sgr{} : sgr_;
  if (from_scratch) sgr += '0';
  if (want.bold && !was.bold) AppendParameter(sgr, 1);
  if (want.underline && !was.underline) AppendParameter(sgr, 4);
  if (want.blink && !was.blink) AppendParameter(sgr, 5);
  if (want.reverse && !was.reverse) AppendParameter(sgr, 7);
  if (want.foreground != was.foreground)
    AppendParameter(sgr, ColourParameter(want.foreground, false));
  if (want.background != was.background)
    AppendParameter(sgr, ColourParameter(want.background, true));
  // Two bytes mean that nothing changed; sent with an "m" but no parameter, they would reset the
  // attributes.
  if (sgr.size() > 2) out_ += sgr + "m";
  sgr_ = want;
  sgr_known_ = true;
}

void CellWriter::Put(int row, int column, const CellStyle& style, const Glyph& glyph,
                     bool right_margin, bool corner) {
  MoveTo(row, column);
  SetStyle(style);
  const bool margins_off = corner && options_.corner_margins;
  if (margins_off) out_ += "\x1b[?7l";
  // The switch goes out only between an ordinary and an alternate glyph, so a drawn line costs one
  // switch at each end.
  if ((glyph.acs != 0) != acs_) {
    acs_ = glyph.acs != 0;
    out_ += acs_ ? options_.acs_on : options_.acs_off;
  }
  out_ += glyph.bytes;
  if (margins_off) out_ += "\x1b[?7h";
  // With the row unknown as well, the next MoveTo cannot take the short form along the row and
  // sends an absolute position.
  column_ = right_margin ? -1 : column + 1;
  if (right_margin) row_ = -1;
}

std::string CellWriter::Take() {
  // Position and style are kept, so the next bytes continue from where these end.
  if (acs_) out_ += options_.acs_off;
  acs_ = false;
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

}  // namespace host
