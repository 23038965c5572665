// SPDX-License-Identifier: MIT
#pragma once
// The data directory as the programs see it: a machine with the drives of the settings file, the
// data directory current, and a kit context whose failing services end the command with their
// report. The register and the note file are then found and read by the programs' own code.
#include <filesystem>
#include <memory>
#include <string_view>

#include "kit/context/context.h"
#include "pc/machine.h"
#include "tavotool/unattended_frontend.h"

namespace tavotool {

class DosSession {
 public:
  // Makes `data` the working directory: give every other path absolute first.
  explicit DosSession(const std::filesystem::path& data);

  kit::Context& K() { return *k_; }
  // Where a DOS name resolves on this machine; throws InputError for one on no drive.
  std::filesystem::path HostPath(std::string_view dos_name);

 private:
  UnattendedFrontend frontend_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<kit::Context> k_;
};

}  // namespace tavotool
