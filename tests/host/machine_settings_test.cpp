#include "host/module/machine_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/module/module_host.h"

namespace host {
namespace {

namespace fs = std::filesystem;

Settings FromText(const std::string& text) {
  const fs::path path =
      fs::path(::testing::TempDir()) / ("tavo-settings-" + std::to_string(getpid()) + ".ini");
  std::ofstream(path) << text;
  Settings s = Settings::FromFile(path);
  fs::remove(path);
  return s;
}

TEST(MachineOptionsFrom, DefaultsWithoutFileOrKeys) {
  const pc::MachineOptions o = MachineOptionsFrom(Settings{});
  EXPECT_EQ(o.profile.name, "vga");
  EXPECT_TRUE(o.mouse_driver);
}

TEST(MachineOptionsFrom, ReadsAdapterAndMouse) {
  const pc::MachineOptions o =
      MachineOptionsFrom(FromText("[Machine]\nAdapter = hercules\nmouse = off\n"));
  EXPECT_EQ(o.profile.name, "hercules");
  EXPECT_TRUE(o.profile.hercules);
  EXPECT_FALSE(o.mouse_driver);
  EXPECT_TRUE(MachineOptionsFrom(FromText("[machine]\nmouse = yes\n")).mouse_driver);
}

TEST(MachineOptionsFrom, BadValuesSayWhichKey) {
  try {
    MachineOptionsFrom(FromText("[machine]\nadapter = tga\n"));
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("[machine] adapter = tga"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("hercules"), std::string::npos);  // lists the choices
  }
  EXPECT_THROW(MachineOptionsFrom(FromText("[machine]\nmouse = maybe\n")), std::invalid_argument);
}

TEST(JoinCommandLine, SingleBlanksBetweenArguments) {
  char a0[] = "TAVOPHON", a1[] = "TAVO60", a2[] = "x";
  char* argv[] = {a0, a1, a2, nullptr};
  EXPECT_EQ(JoinCommandLine(1, argv), "");
  EXPECT_EQ(JoinCommandLine(2, argv), "TAVO60");
  EXPECT_EQ(JoinCommandLine(3, argv), "TAVO60 x");
}

}  // namespace
}  // namespace host
