// SPDX-License-Identifier: MIT
// Line-by-line reading of an import's input in 64 KiB blocks.
#include "tavotool/input_lines.h"

#include <cerrno>
#include <cstring>

#include "tavotool/data_files.h"
#include "tavotool/input_error.h"

namespace tavotool {

namespace {
// Reads a file in blocks and hands out its lines from one buffer. Next and Peek call Fill for
// more; at_ marks where the unread part of buffer_ begins, and Fill moves that part to the front.
// ReadInputText takes the whole file at once instead.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBlock = 1 << 16;
}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(3);
  return text;
}

InputLines::InputLines(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw InputErrorAt(path, 0, std::strerror(errno));
}

InputLines::~InputLines() {
  // A constructor that throws runs no destructor, so the null of a failed open does not get here.
  std::fclose(file_);
}

bool InputLines::Fill() {
  if (ended_) return false;
  // What was handed out already goes, so the buffer holds one line and one block at most.
  buffer_.erase(0, at_);
  at_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kBlock);
  const std::size_t got = std::fread(buffer_.data() + old, 1, kBlock, file_);
  buffer_.resize(old + got);
  // A short block is no end yet; only a read of zero bytes is, and then ferror tells a failure
  // from the end.
  if (got == 0) {
    if (std::ferror(file_)) throw InputErrorAt(path_, number_ + 1, "read failed");
    ended_ = true;
    return false;
  }
  if (!started_ && buffer_.size() >= kByteOrderMark.size()) {
    started_ = true;
    // The mark is stepped over through at_, and the next Fill erases it.
    if (WithoutByteOrderMark(buffer_).size() != buffer_.size()) at_ = kByteOrderMark.size();
  }
  return true;
}

std::string_view InputLines::Peek() {
  while (!ended_ && buffer_.size() - at_ < kBlock && Fill()) {
  }
  return std::string_view(buffer_).substr(at_);
}

bool InputLines::Next(std::string& line) {
  // Left set when an exception passes through, so that Reached() names the line after number_.
  reading_ = true;
  std::size_t end;
  std::size_t searched = at_;
  while ((end = buffer_.find('\n', searched)) == std::string::npos) {
    // Holds the unread length already searched. With at_ 100 and 65536 bytes buffered it is 65436,
    // where the new block starts once Fill has moved the rest to the front.
    searched = buffer_.size() - at_;  // offsets move when Fill drops what was handed out
    if (!Fill()) break;
    searched += at_;
  }
  if (end == std::string::npos) {
    if (at_ >= buffer_.size()) {
      reading_ = false;
      return false;
    }
    // The last line may lack its LF: it runs to the end of the buffer.
    end = buffer_.size();
  }
  line.assign(buffer_, at_, end - at_);
  at_ = end < buffer_.size() ? end + 1 : end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++number_;
  reading_ = false;
  return true;
}

std::string ReadInputText(const std::string& path) {
  std::string text = ReadWholeFile(path, false, Source::kInput);
  if (const std::size_t mark = text.size() - WithoutByteOrderMark(text).size()) text.erase(0, mark);
  return text;
}

}  // namespace tavotool
