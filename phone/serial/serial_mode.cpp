// SPDX-License-Identifier: MIT
#include "phone/serial/serial_mode.h"

#include <cctype>
#include <vector>

#include "kit/console/text.h"

namespace phone {
namespace {

// Cuts a mode text at its colon and commas into a device name and fields, then reads numbers and
// letters from set places in them. ParseSerialMode refuses a text with missing or empty parts but
// checks no ranges, so its caller must do that before using the values.
std::string_view SkipBlanks(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  return field;
}

// A character that is no digit gives a number outside 0 to 9, as 'N' gives 30, which a later range
// check can refuse.
int Digit(char c) {
  return c - '0';
}

}  // namespace

std::optional<SerialMode> ParseSerialMode(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view device = SkipBlanks(text.substr(0, colon));
  if (device.empty()) return std::nullopt;

  std::vector<std::string_view> fields;
  std::string_view rest = text.substr(colon + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    fields.push_back(SkipBlanks(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (fields.size() < 4) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i)
    if (fields[i].empty()) return std::nullopt;

  SerialMode mode;
  // The last character alone decides: "COM1" gives 1, "COM12" gives 2.
  mode.port = Digit(device.back());
  for (char c : fields[0]) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    mode.speed = mode.speed * 10 + Digit(c);
    if (mode.speed > 1'000'000) break;  // far beyond any divisor; keeps the value bounded
  }
  mode.parity = kit::UpperAscii(fields[1].front());
  mode.data_bits = Digit(fields[2].front());
  mode.stop_bits = Digit(fields[3].front());
  return mode;
}

}  // namespace phone
