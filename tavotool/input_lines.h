// SPDX-License-Identifier: MIT
// An input file read a block at a time and handed out line by line, so that an import's memory
// does not grow with its input; a UTF-8 byte-order mark at its start is skipped.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace tavotool {

// `text` without a leading UTF-8 byte-order mark, which some writers put before any format.
std::string_view WithoutByteOrderMark(std::string_view text);

class InputLines {
 public:
  // Throws InputError naming `path` when it cannot be opened.
  explicit InputLines(const std::string& path);
  // An open stream, owned from here on, called `name` in messages.
  InputLines(std::FILE* file, std::string name) : path_(std::move(name)), file_(file) {}
  ~InputLines();
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

  // The next line without its LF (and CR); false at the end. Throws InputError on a read error.
  bool Next(std::string& line);
  std::size_t Number() const { return number_; }  // of the line last returned, from 1
  // The line being read when a read stopped half-way (out of memory), else Number().
  std::size_t Reached() const { return number_ + (reading_ ? 1 : 0); }
  // The start of the file (up to one block, byte-order mark skipped) without consuming it.
  std::string_view Peek();
  const std::string& Path() const { return path_; }

 private:
  bool Fill();  // one more block into buffer_; false at the end

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t at_ = 0, number_ = 0;
  bool started_ = false, ended_ = false, reading_ = false;
};

// The whole input without its byte-order mark, for the formats read in one piece.
std::string ReadInputText(const std::string& path);

}  // namespace tavotool
