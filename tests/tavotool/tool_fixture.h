// SPDX-License-Identifier: MIT
// A test of the tavotool binary in a temporary directory of its own: its data directory, its
// settings looked for there only, and the sample files of tests/tavotool/samples.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tavotool/run_command.h"

namespace tavo_test {

inline std::string Sample(const std::string& name) {
  return std::string(TAVOTOOL_SAMPLES) + "/" + name;
}

class ToolFixture : public ::testing::Test {
 protected:
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), TAVOTOOL_PATH);
    return RunCommand(args, {"XDG_CONFIG_HOME=" + dir.Path().string()});
  }
  std::filesystem::path Data() const { return dir.Path() / "data"; }
  // `tavotool KIND import SAMPLE --data DATA OPTIONS...`, for a file of tests/tavotool/samples.
  CommandResult ImportSample(const std::string& kind, const std::string& sample,
                             const std::vector<std::string>& options) {
    std::vector<std::string> args{kind, "import", Sample(sample), "--data", Data().string()};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }
  void SetUp() override { std::filesystem::create_directory(Data()); }
  TempDir dir;
};

}  // namespace tavo_test
