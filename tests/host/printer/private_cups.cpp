// SPDX-License-Identifier: MIT
#include "tests/host/printer/private_cups.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Runs throwaway print servers on loopback for tests. The PrivateCups constructor builds a
// temporary folder, writes both configuration files, points CUPS_SERVER at its own port, starts
// socat and cupsd as children and returns once both accept connections. A job then travels from a
// client command through cupsd's socket queue to socat, which writes it to a file that JobFiles
// reads back. SilentServer needs no child process: its listening socket is enough. Both classes
// change the environment of the whole process, so the one built last decides which server later
// client commands reach.
extern char** environ;

namespace tavo_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// The argument pointers borrow from argv, which outlives the call, and the list must end in a null
// pointer. The program is looked up in PATH, and the child inherits this process's environment,
// including variables set just before.
int Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Tries up to 500 times with 10 ms between attempts, so a server has about five seconds to come
// up. Each successful probe is a real connection that the server sees.
void WaitListening(int port) {
  for (int i = 0; i < 500; ++i) {
    if (Listening(port)) return;
    std::this_thread::sleep_for(10ms);
  }
  throw std::runtime_error("nothing listens on port " + std::to_string(port));
}

void Stop(int pid) {
  // Zero means never started. Passing it to kill would signal this process's whole group.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port stays zero in the bind, so the kernel picks a free one, and getsockname then writes
  // that choice back into the same struct.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The kernel completes connections for a listening socket even though accept is never called, so a
// client connects and then waits for a reply that does not come.
SilentServer::SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("cannot listen on loopback");
  ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str(), 1);
}

SilentServer::~SilentServer() {
  ::close(fd_);
}

bool PrivateCups::Installed() {
  return ::access(kCupsd, X_OK) == 0;
}

PrivateCups::PrivateCups() {
  std::string pattern = (fs::temp_directory_path() / "tavo-cups-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable string.
  dir_ = ::mkdtemp(pattern.data());
  // Filters and backends run as an unprivileged user and read the spool through this folder.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const char* sub : {"root", "cache", "spool", "log", "state", "jobs", "home"})
    fs::create_directories(dir_ / sub);
  const std::string d = dir_.string();
  const int port = FreePort();
  job_port_ = FreePort();
  // Each temporary stream closes at the end of its statement, so both files are complete on disk
  // before cupsd is started.
  std::ofstream(dir_ / "root" / "cups-files.conf")
      << "CacheDir " << d << "/cache\nRequestRoot " << d << "/spool\nTempDir " << d
      << "/spool\nStateDir " << d << "/state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
      << "AccessLog " << d << "/log/access_log\nErrorLog " << d << "/log/error_log\nPageLog " << d
      << "/log/page_log\nSandboxing Relaxed\n";
  std::ofstream(dir_ / "root" / "cupsd.conf")
      << "Listen 127.0.0.1:" << port << "\nListen " << d << "/cups.sock\n"
      << "Browsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
      << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
      << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
      << "</Policy>\n";
  server_ = "127.0.0.1:" + std::to_string(port);
  ::setenv("CUPS_SERVER", server_.c_str(), 1);
  ::setenv("HOME", (dir_ / "home").c_str(), 1);  // no user's lpoptions or client.conf
  ::setenv("LC_ALL", "C", 1);
  // With fork, socat serves each connection in its own child, whose shell names the file by the
  // time in seconds and nanoseconds. One connection therefore gives one file.
  socat_pid_ = Spawn({"socat", "-u",
                      "TCP-LISTEN:" + std::to_string(job_port_) + ",bind=127.0.0.1,fork,reuseaddr",
                      "SYSTEM:cat > " + d + "/jobs/job-$(date +%s%N).prn"});
  // The -f flag keeps cupsd in the foreground, so the stored pid is the server itself and Stop can
  // end it.
  cupsd_pid_ =
      Spawn({kCupsd, "-f", "-c", d + "/root/cupsd.conf", "-s", d + "/root/cups-files.conf"});
  WaitListening(job_port_);
  WaitListening(port);
}

PrivateCups::~PrivateCups() {
  // Stop waits for each child to exit, so neither is still running when the folder is removed. The
  // error code overload reports a failed removal without throwing from the destructor.
  Stop(cupsd_pid_);
  Stop(socat_pid_);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string PrivateCups::Client(const std::string& command_line) {
  std::string out;
  // Error text is merged into the result and the exit status is dropped, so callers judge a
  // command by its output alone.
  FILE* p = ::popen((command_line + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 256> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

void PrivateCups::AddQueue(const std::string& name) {
  // The position of -E matters: after -p it enables the queue, before it lpadmin would ask for
  // encryption.
  Client("lpadmin -p " + name + " -E -v socket://127.0.0.1:" + std::to_string(job_port_));
}

std::vector<std::string> PrivateCups::JobFiles(std::size_t count) {
  std::vector<std::string> jobs;
  for (int i = 0; i < 500; ++i) {
    std::vector<fs::path> files;
    // Empty files come from the start-up probe of the listener: no job is empty.
    for (const auto& e : fs::directory_iterator(dir_ / "jobs"))
      if (fs::file_size(e.path()) > 0) files.push_back(e.path());
    // Names begin with the time, so sorting by name gives arrival order.
    std::sort(files.begin(), files.end());
    // lpstat prints nothing once no job is pending. An error message also counts as output and
    // keeps the loop waiting.
    const bool queues_empty = Client("lpstat -o").empty();
    if (files.size() >= count && queues_empty) {
      std::this_thread::sleep_for(50ms);  // the listener's cat may still be writing the tail
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      return jobs;
    }
    std::this_thread::sleep_for(20ms);
  }
  return jobs;
}

}  // namespace tavo_test
