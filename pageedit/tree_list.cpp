// SPDX-License-Identifier: MIT
// The tree file read a line at a time as the directory list scrolls, so a drive of 100,000
// directories opens its list as fast as one of ten.
#include "pageedit/tree_list.h"

#include "kit/console/text.h"

namespace pageedit {

TreeList::TreeList(kit::FileTable& files, std::string_view tree_file, std::string_view drive)
    : files_(files), file_(files, tree_file, kit::FileMode::kInput), prefix_(drive) {
  prefix_ += '\\';
}

const std::string* TreeList::Line(int n) {
  while (!ended_ && static_cast<int>(lines_.size()) < n) {
    if (files_.EndOfFile(*file_)) {
      ended_ = true;
      break;
    }
    std::string line = files_.ReadWholeLine(*file_);
    if (line.empty()) {
      ended_ = true;
      break;
    }
    if (kit::UpperAscii(line.substr(0, prefix_.size())) == prefix_)
      lines_.push_back(std::move(line));
  }
  return n >= 1 && n <= static_cast<int>(lines_.size()) ? &lines_[static_cast<std::size_t>(n - 1)]
                                                        : nullptr;
}

}  // namespace pageedit
