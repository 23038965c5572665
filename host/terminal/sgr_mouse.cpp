// SPDX-License-Identifier: MIT
#include "host/terminal/sgr_mouse.h"

#include <charconv>

namespace host {
namespace {

constexpr int kMotion = 32, kWheel = 64;
constexpr int kMaxCoordinate = 10000;

// xterm numbers left, middle, right; the driver's bits are left, right, middle.
int DriverBit(int xterm_button) {
  switch (xterm_button) {
    case 0:
      return 1;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 0;
  }
}

bool TakeNumber(std::string_view& s, int& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc{} || end == s.data()) return false;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<SgrReport> ParseSgrReport(std::string_view body) {
  SgrReport r{};
  if (!TakeNumber(body, r.code) || !TakeChar(body, ';') || !TakeNumber(body, r.column) ||
      !TakeChar(body, ';') || !TakeNumber(body, r.row) || body.size() != 1)
    return std::nullopt;
  if (body.front() != 'M' && body.front() != 'm') return std::nullopt;
  r.release = body.front() == 'm';
  if (r.code < 0 || r.column < 1 || r.row < 1 || r.column > kMaxCoordinate ||
      r.row > kMaxCoordinate)
    return std::nullopt;
  return r;
}

std::optional<MouseCell> MouseButtons::Apply(const SgrReport& report) {
  if (report.code & kWheel) return std::nullopt;
  const int bit = DriverBit(report.code & 3);
  if (report.code & kMotion) {
    // A drag names a button that is down; a motion without one says none is.
    if (bit) {
      held_ |= bit;
    } else {
      held_ = 0;
    }
  } else if (report.release) {
    // SGR releases name their button; an unnamed one lets go of all.
    held_ = bit ? held_ & ~bit : 0;
  } else {
    held_ |= bit;
  }
  return MouseCell{report.row, report.column, held_};
}

}  // namespace host
