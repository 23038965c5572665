// SPDX-License-Identifier: MIT
// Start-up of a target built against libFuzzer. The targets make a scratch directory current at
// their first run, so every path libFuzzer is given (the corpus, the artifact prefix) is made
// absolute here, before libFuzzer reads any of them; a corpus directory that is empty gets the
// target's seeds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> FuzzSeeds();

namespace {

namespace fs = std::filesystem;

// Flags whose value is a path.
constexpr std::string_view kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                           "-merge_control_file=", "-seed_inputs="};

void SeedIfEmpty(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)) return;
  int n = 0;
  for (const std::string& seed : FuzzSeeds())
    std::ofstream(dir / ("seed-" + std::to_string(++n)), std::ios::binary) << seed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  bool artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i > 0 && !arg.empty() && arg[0] != '-') {
      arg = fs::absolute(arg).string();
      SeedIfEmpty(arg);
    }
    for (std::string_view flag : kPathFlags) {
      if (arg.rfind(flag, 0) != 0) continue;
      const std::string value = arg.substr(flag.size());
      // A prefix is a path's start, often a directory with a trailing slash.
      const bool keep_slash = !value.empty() && value.back() == '/';
      if (!value.empty() && value[0] != '/')
        arg = std::string(flag) + fs::absolute(value).string() + (keep_slash ? "/" : "");
      if (flag == kPathFlags[0]) artifact_prefix = true;
    }
    args.push_back(arg);
  }
  // By default crashes are written to the current directory, which would be the scratch one.
  if (!artifact_prefix) args.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  return 0;
}
