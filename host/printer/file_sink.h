#pragma once
// LPT1 as a file: each print run is appended as the program wrote it, code page 437 bytes.
#include <filesystem>

#include "host/printer/print_run.h"

namespace host {

class FileSink : public pc::PrinterSink {
 public:
  // A relative path is taken from the working directory at the time the sink is made.
  explicit FileSink(const std::filesystem::path& path);
  ~FileSink() override;  // the run still open is written
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Ready while the file can be appended to (or made); a run that could not be written makes a
  // fault until one is.
  pc::PrinterState State(std::chrono::milliseconds now) override;
  bool Put(std::uint8_t byte, std::chrono::milliseconds now) override;
  void Idle(std::chrono::milliseconds now) override;

 private:
  pc::PrinterState Probe() const;
  bool Submit();

  std::filesystem::path path_;
  PrintRun run_;
  StateProbe probe_;
  bool failed_ = false;
};

}  // namespace host
