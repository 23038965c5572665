// SPDX-License-Identifier: MIT
#pragma once
// Bad input: the run stops before anything is written, naming the place and the reason.
#include <stdexcept>
#include <string>

namespace tavotool {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "FILE: line N: reason" (no line when 0).
inline InputError InputErrorAt(const std::string& file, std::size_t line, const std::string& why) {
  return InputError(file + ": " + (line ? "line " + std::to_string(line) + ": " : "") + why);
}

}  // namespace tavotool
