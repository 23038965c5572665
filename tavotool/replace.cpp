// SPDX-License-Identifier: MIT
#include "tavotool/replace.h"

#include <stdexcept>
#include <string>

#include "kit/files/replace.h"

namespace tavotool {

void ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  if (const std::error_code ec = kit::ReplaceFile(target, bytes))
    throw std::runtime_error(target.string() + ": " + ec.message());
}

}  // namespace tavotool
