// SPDX-License-Identifier: MIT
// The serial settings that can be wrong are found before the program starts.
#include "host/serial/attach_serial.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct SettingsCase {
  std::vector<std::pair<std::string, std::string>> serial;
  std::string error;  // a part of the message; empty: accepted
};

TEST(CheckSerialSettings, AModemPortNeedsADialCommandThatSplits) {
  const SettingsCase cases[] = {
      {{}, ""},
      {{{"com1", "modem"}, {"dial", "xdg-open tel:{number}"}}, ""},
      {{{"com1", "/dev/ttyACM0"}, {"dial", ""}}, ""},
      {{{"com2", "modem"}}, "[serial] com2 = modem needs a dial command"},
      {{{"com1", "modem"}, {"dial", "''"}}, ""},  // one empty word: spawning it fails later
      {{{"com1", "modem"}, {"dial", "call 'x"}}, "[serial] dial: a ' is not closed"},
      {{{"hangup", "end \"x"}}, "[serial] hangup: a \" is not closed"},
  };
  for (const SettingsCase& c : cases) {
    host::Settings settings;
    for (const auto& [key, value] : c.serial) settings.Set("serial", key, value);
    if (c.error.empty()) {
      EXPECT_NO_THROW(host::CheckSerialSettings(settings));
      continue;
    }
    try {
      host::CheckSerialSettings(settings);
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
