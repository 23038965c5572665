// SPDX-License-Identifier: MIT
#include "host/settings/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/places/places.h"
#include "host/settings/known_keys.h"

namespace host {
namespace {

// Loads the INI file into a map of sections and keys and answers lookups from it. FromFile checks
// that the path is a regular file, then inih pulls text through ReadLine and passes each pair to
// TakeKey, which stores it or records why it was refused. Both callbacks share one Reading, so a
// refusal can be matched with the line inih reports. Names are lower-cased on storing and on
// lookup, which makes them case-insensitive.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::filesystem::path Settings::DefaultPath() {
  return ConfigDirectory() / "tavo.ini";
}

namespace {

// The file as inih reads it, counting lines, so that a key the handler refuses can be named by
// its line.
struct Reading {
  std::FILE* file;
  Settings* settings;
  int line = 0;
  bool at_line_start = true;
  int problem_line = 0;  // the first key refused, and why
  std::string problem;
};

char* ReadLine(char* text, int size, void* stream) {
  auto* r = static_cast<Reading*>(stream);
  char* got = std::fgets(text, size, r->file);
  if (got) {
    // fgets returns at most size - 1 characters, so a long line takes several calls; only the
    // piece that starts it is counted.
    if (r->at_line_start) ++r->line;
    const std::size_t n = std::strlen(got);
    r->at_line_start = n > 0 && got[n - 1] == '\n';  // a longer line comes in pieces
  }
  return got;
}

int TakeKey(void* user, const char* section, const char* key, const char* value) {
  auto* r = static_cast<Reading*>(user);
  if (std::optional<std::string> problem = UnknownKeyProblem(section, key)) {
    // Only the first refusal is kept, because inih reports the first line in error.
    if (r->problem_line == 0) {
      r->problem_line = r->line;
      r->problem = std::move(*problem);
    }
    // Zero tells inih that the pair was refused, which makes it report this line as an error.
    return 0;
  }
  r->settings->Set(section, key, value);
  return 1;
}

}  // namespace

Settings Settings::FromFile(const std::filesystem::path& path) {
  Settings s;
  // Only a missing file (or a link to none) means the defaults; a directory, a loop of links or
  // a FIFO in its place is an error, and the open never waits on a FIFO.
  const auto refuse = [&](const std::string& why) {
    throw std::runtime_error("settings file " + path.string() + ": " + why);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return s;
    refuse(std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) refuse(S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) refuse(std::strerror(errno));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "r"), std::fclose);
  // When fdopen fails, no stream owns the descriptor, so it is closed by hand; otherwise fclose
  // closes it through the unique_ptr.
  if (!file) {
    ::close(fd);
    refuse(std::strerror(errno));
  }
  struct stat opened {};
  // The path can point to something else between stat and open, so the file actually opened is
  // checked again.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) refuse("not a regular file");
  Reading reading{file.get(), &s, 0, true, 0, {}};
  const int line = ini_parse_stream(ReadLine, &reading, TakeKey, &reading);
  if (line != 0) {
    const std::string where = "settings file " + path.string() + ", line " + std::to_string(line);
    // Equal lines mean that the first error is a refused key, whose reason is known. Otherwise an
    // earlier line did not parse.
    if (line == reading.problem_line) throw std::runtime_error(where + ": " + reading.problem);
    throw std::runtime_error(where + ": not a section, a key = value or a comment");
  }
  return s;
}

// An empty value counts as missing here, whereas Get returns it as it is and uses its fallback
// only when the key is absent.
bool Settings::Flag(std::string_view section, std::string_view key, bool fallback) const {
  const std::string value = Get(section, key);
  if (value.empty()) return fallback;
  const std::string v = Lower(value);
  if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
  if (v == "off" || v == "no" || v == "false" || v == "0") return false;
  throw std::invalid_argument("[" + Lower(section) + "] " + Lower(key) + " = " + value +
                              ": takes on/off, yes/no, true/false or 1/0");
}

std::string Settings::Get(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  auto sec = values_.find(Lower(section));
  if (sec == values_.end()) return std::string(fallback);
  auto it = sec->second.find(Lower(key));
  return it == sec->second.end() ? std::string(fallback) : it->second;
}

std::map<std::string, std::string> Settings::Section(std::string_view section) const {
  auto sec = values_.find(Lower(section));
  return sec == values_.end() ? std::map<std::string, std::string>{} : sec->second;
}

// Creates the section if needed; setting the same key again, in any case, replaces the earlier
// value.
void Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
  values_[Lower(section)][Lower(key)] = std::string(value);
}

}  // namespace host
