// SPDX-License-Identifier: MIT
// The data and settings directories from the environment, as tavo, tavotool and the modules
// find them.
#include "host/places/places.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or clears the environment variables for each case and compares the data and settings
// directories derived from them. Each case writes all three variables, so nothing carries over
// from the one before. An empty XDG variable counts as unset and falls back to HOME, and an empty
// or missing HOME falls back to the current directory.
void SetOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

struct PlaceCase {
  std::optional<std::string> xdg, home;
  std::string data, config;
};

TEST(Places, FromTheXdgVariablesElseUnderHomeElseHere) {
  const PlaceCase cases[] = {
      {"/x", "/h", "/x/tavorilo", "/x/tavorilo"},
      {"", "/h", "/h/.local/share/tavorilo", "/h/.config/tavorilo"},
      {std::nullopt, "/h", "/h/.local/share/tavorilo", "/h/.config/tavorilo"},
      {std::nullopt, "", "./.local/share/tavorilo", "./.config/tavorilo"},
      {std::nullopt, std::nullopt, "./.local/share/tavorilo", "./.config/tavorilo"},
  };
  for (const PlaceCase& c : cases) {
    SetOrUnset("XDG_DATA_HOME", c.xdg);
    SetOrUnset("XDG_CONFIG_HOME", c.xdg);
    SetOrUnset("HOME", c.home);
    EXPECT_EQ(host::DefaultDataDirectory(), c.data) << c.data;
    EXPECT_EQ(host::ConfigDirectory(), c.config) << c.config;
  }
}

}  // namespace
