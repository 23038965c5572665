// SPDX-License-Identifier: MIT
#pragma once
// A private CUPS server on loopback for one test process: its own ServerRoot in a temporary
// folder, and a socat listener behind a raw socket queue that keeps every job as a file.
#include <filesystem>
#include <string>
#include <vector>

namespace tavo_test {

class PrivateCups {
 public:
  static bool Installed();
  PrivateCups();  // throws std::runtime_error when the server does not come up
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // "127.0.0.1:PORT", also put in CUPS_SERVER for this process and its children.
  const std::string& Server() const { return server_; }
  // A raw queue whose jobs land in JobFiles(); enabled and accepting.
  void AddQueue(const std::string& name);
  // Runs a CUPS client command (lpadmin, cupsdisable, ...) against this server; its output.
  std::string Client(const std::string& command_line);
  // The jobs received so far, in arrival order, waiting up to a few seconds for `count`.
  std::vector<std::string> JobFiles(std::size_t count);

 private:
  std::filesystem::path dir_;
  std::string server_;
  int job_port_ = 0;
  int cupsd_pid_ = 0;
  int socat_pid_ = 0;
};

// A loopback TCP port nobody listens on right now.
int FreePort();

// A print server that accepts connections and never answers: a listening loopback socket that
// nobody serves. The server address is put in CUPS_SERVER for this process; closed at the end.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace tavo_test
