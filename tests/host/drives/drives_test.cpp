// SPDX-License-Identifier: MIT
#include "host/drives/drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/headless/headless.h"
#include "host/settings/settings.h"
#include "pc/machine.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tavo_test::TempDir;

// Builds the table of drive letters from the [drives] settings, attaches it to a machine and
// checks the lookups in both directions. Drives are numbered from 0 for A. The working directory
// decides which drive is current, so it must lie under some root before AttachDrives is called.
TEST(DriveSettings, LettersMapToDirectoriesAndCIsRootByDefault) {
  TempDir dir;
  host::Settings s;
  s.Set("drives", "d", dir.Path().string());
  s.Set("drives", "A", "/mnt/floppy");
  const auto table = host::DrivesFromSettings(s);
  EXPECT_EQ(table->Root(2), fs::path("/"));
  EXPECT_EQ(table->Root(3), fs::canonical(dir.Path()));
  EXPECT_EQ(table->Root(0), fs::path("/mnt/floppy"));
  EXPECT_EQ(table->Root(1), std::nullopt);
  // The directory lies under both C, which is /, and D; the longer root wins.
  EXPECT_EQ(table->WorkingDrive(), 3);  // the deepest root that holds the working directory

  host::Settings outside;
  // Setting C replaces its default root /, so nothing covers the working directory any more.
  outside.Set("drives", "c", (dir.Path() / "elsewhere").string());
  host::Headless frontend;
  pc::Machine machine(frontend);
  EXPECT_THROW(host::AttachDrives(machine, outside),
               std::runtime_error);  // no drive holds the data
}

TEST(DriveSettings, BadEntriesAreRefused) {
  // In turn: two letters, a digit instead of a letter, and a path that is not absolute.
  for (const auto& [key, value] :
       {std::pair{"cd", "/tmp"}, std::pair{"1", "/tmp"}, std::pair{"e", "relative/dir"}}) {
    host::Settings s;
    s.Set("drives", key, value);
    EXPECT_THROW(host::DrivesFromSettings(s), std::runtime_error) << key << " = " << value;
  }
}

TEST(DriveSettings, AttachedMapResolvesTheDataDirectory) {
  TempDir dir;
  fs::create_directory(dir.Path() / "Data");
  // This has to come before AttachDrives, which takes the current drive and directory from it.
  fs::current_path(dir.Path() / "Data");
  host::Settings s;
  s.Set("drives", "e", dir.Path().string());
  host::Headless frontend;
  pc::Machine machine(frontend);
  host::AttachDrives(machine, s);
  EXPECT_EQ(machine.Dos().CurrentDrive(), 4);
  EXPECT_EQ(machine.Dos().CurrentDirectory(0).text, "DATA");
  // The lower-case data in the DOS path must find the host's Data, whose own spelling appears in
  // the result.
  EXPECT_EQ(machine.Dos().HostPath("E:\\data\\X.DAT"),
            fs::canonical(dir.Path()) / "Data" / "X.DAT");
}

}  // namespace
