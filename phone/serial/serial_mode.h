// SPDX-License-Identifier: MIT
#pragma once
// The driver's mode text: "COM1:1200,N,8,1,128,NON". Fields after the stop bits (buffer size
// and handshake) are read past: the driver always keeps 128 bytes and uses no handshake.
#include <optional>
#include <string_view>

namespace phone {

struct SerialMode {
  int port = 0;       // the digit before ":", not yet checked
  long speed = 0;     // the decimal number at the start of its field, 0 when there is none
  char parity = 'N';  // first letter, upper case
  int data_bits = 0;  // first character as a digit
  int stop_bits = 0;
};

// Empty when a field of the first five is missing or empty.
std::optional<SerialMode> ParseSerialMode(std::string_view text);

}  // namespace phone
