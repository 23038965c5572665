// SPDX-License-Identifier: MIT
#pragma once
// Bad input: the run stops before anything is written, naming the place and the reason.
#include <stdexcept>
#include <string>

namespace tavotool {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
  InputError(const std::string& what, std::size_t at, std::string why)
      : std::runtime_error(what), line(at), reason(std::move(why)) {}
  std::size_t line = 0;  // 0 when no line is to blame
  std::string reason;    // the message without its place, for a record skipped with it
};

// "FILE: line N: reason" (no line when 0).
inline InputError InputErrorAt(const std::string& file, std::size_t line, const std::string& why) {
  return InputError(file + ": " + (line ? "line " + std::to_string(line) + ": " : "") + why, line,
                    why);
}

}  // namespace tavotool
