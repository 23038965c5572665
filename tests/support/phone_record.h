// SPDX-License-Identifier: MIT
#pragma once
// One DIALER.DAT record for tests, fuzz seeds and benchmarks, each field blank-filled to its width.
#include <string>

namespace phone_test {

inline std::string Record(std::string name, std::string address = "", std::string city = "",
                          std::string state = "", std::string zip = "", std::string phone = "") {
  const auto pad = [](std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
  };
  return pad(name, 20) + pad(address, 20) + pad(city, 12) + pad(state, 2) + pad(zip, 5) +
         pad(phone, 14);
}

}  // namespace phone_test
