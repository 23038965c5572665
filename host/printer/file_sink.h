// SPDX-License-Identifier: MIT
#pragma once
// LPT1 as a file: each print run is appended as the program wrote it, code page 437 bytes.
#include <filesystem>

#include "host/printer/print_run.h"

namespace host {

class FileSink : public RunSink {
 public:
  // A relative path is taken from the working directory at the time the sink is made.
  explicit FileSink(const std::filesystem::path& path);
  ~FileSink() override;  // the run still open is written
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

 private:
  // Ready while the file can be appended to (or made).
  pc::PrinterState Probe() override;
  bool Submit() override;

  std::filesystem::path path_;
};

}  // namespace host
