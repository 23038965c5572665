// SPDX-License-Identifier: MIT
#pragma once
// The directories of one drive in a tree file, read only as far as the directory list shows them.
#include <deque>
#include <string>
#include <string_view>

#include "kit/files/file_table.h"

namespace pageedit {

// The tree file's lines up to its end or an empty line, only those of `drive` ("X:"). The file
// must exist; it stays open while the list lives.
class TreeList {
 public:
  TreeList(kit::FileTable& files, std::string_view tree_file, std::string_view drive);
  // Line `n` from 1, read when first asked for; null past the last. Lines already given stay
  // where they are.
  const std::string* Line(int n);

 private:
  kit::FileTable& files_;
  kit::OpenedFile file_;
  std::string prefix_;
  std::deque<std::string> lines_;
  bool ended_ = false;
};

}  // namespace pageedit
