// SPDX-License-Identifier: MIT
// TAVOTREE DRIVE:FILE, the stand-in directory-tree program: writes FILE in the current directory
// with one line per directory of the drive, through the drive map of the settings file.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/drives/drives.h"
#include "host/settings/settings.h"
#include "tavotree/tree_walk.h"

namespace {

int Usage() {
  std::cerr << "usage: TAVOTREE DRIVE:FILE   (for example TAVOTREE D:DIRFILE1.DAT)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Usage();
  const std::string arg = argv[1];
  if (arg.size() < 3 || arg[1] != ':' || !std::isalpha(static_cast<unsigned char>(arg[0])))
    return Usage();
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
  const std::string file = arg.substr(2);
  if (file.find_first_of("/\\") != std::string::npos) {
    std::cerr << "TAVOTREE: " << file << ": the list goes in the current directory\n";
    return 2;
  }
  try {
    const auto drives = host::DrivesFromSettings(host::Settings::Load());
    const auto root = drives->Root(letter - 'A');
    if (!root) {
      std::cerr << "TAVOTREE: drive " << letter << ": is not mapped\n";
      return 1;
    }
    const auto lines = tavotree::DirectoryLines(letter, *root);
    if (lines.empty()) {
      std::cerr << "TAVOTREE: drive " << letter << ": (" << root->string() << ") cannot be read\n";
      return 1;
    }
    // Written beside the target and renamed over it, so a reader never sees half a list.
    const std::filesystem::path temp = "." + file + ".tavotree";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(temp, file, ec);
    if (!out || ec) {
      std::filesystem::remove(temp, ec);
      std::cerr << "TAVOTREE: cannot write " << file << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "TAVOTREE: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
