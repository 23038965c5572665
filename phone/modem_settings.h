// SPDX-License-Identifier: MIT
#pragma once
// The five modem settings of MODEM.DAT, held from start-up on; these are its values when the
// file is missing.
#include <string>

namespace phone {

struct ModemSettings {
  std::string port = "1";
  std::string baud = "1200";
  std::string prefix = "ATDT";
  std::string suffix;
  std::string reset = "ATZ";
};

}  // namespace phone
