// SPDX-License-Identifier: MIT
// The date's search over whole blocks: a vector filter on the date's first and last bytes, and
// a look at the line ends before a place that passes it.
#include "calendar/key_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "calendar/note_format.h"

namespace calendar {
namespace {

constexpr char kCr = '\r', kLf = '\n', kCtrlZ = '\x1A';
constexpr std::size_t kBlock = 256 * 1024;  // stays in the processor's cache while it is scanned
// A place is tried once the bytes up to the date's end are in, and needs three bytes before it
// (two for its own line start, one more for the line starting just before it).
constexpr std::size_t kBefore = 3;

using Lanes = std::uint8_t __attribute__((vector_size(16)));

bool LineStart(const char* b, std::size_t p) {
  return (b[p - 1] == kCr && b[p] != kLf) || (b[p - 1] == kLf && b[p - 2] == kCr);
}

// Whether the date stands at a line's start, or one character after it, at some place from `p`
// to `last` (the date's bytes all there).
bool FindDate(const char* b, std::size_t p, std::size_t last, std::string_view date) {
  const std::size_t n = date.size();
  const auto found_at = [&](std::size_t place) {
    return std::memcmp(b + place, date.data(), n) == 0 &&
           (LineStart(b, place) || LineStart(b, place - 1));
  };
  // A place passes the filter when three of the date's bytes stand where they should: the
  // month's and the day's second digit and the year's last, which tell dates apart best.
  const std::size_t at[3] = {1, 4, n - 1};
  const std::uint8_t want[3] = {static_cast<std::uint8_t>(date[at[0]]),
                                static_cast<std::uint8_t>(date[at[1]]),
                                static_cast<std::uint8_t>(date[at[2]])};
  const auto lanes = [&](std::size_t place, int k) {
    Lanes v;
    std::memcpy(&v, b + place + at[k], sizeof v);
    return v == want[k];
  };
  for (; p + sizeof(Lanes) <= last; p += sizeof(Lanes)) {
    const auto hit = lanes(p, 0) & lanes(p, 1) & lanes(p, 2);
    std::uint64_t words[2];
    std::memcpy(words, &hit, sizeof words);
    if ((words[0] | words[1]) == 0) continue;
    for (std::size_t i = 0; i < sizeof(Lanes); ++i)
      if (found_at(p + i)) return true;
  }
  for (; p < last; ++p)
    if (found_at(p)) return true;
  return false;
}

}  // namespace

KeyScan::KeyScan(std::string_view date_text)
    : date_(date_text), buffer_(kBefore + kBlock), size_(kBefore), from_(kBefore), ends_(kBefore) {
  // The file's first byte starts a line, as if a line had ended just before it.
  buffer_[0] = '\0';
  buffer_[1] = kCr;
  buffer_[2] = kLf;
}

std::span<char> KeyScan::Space() {
  return std::span<char>(buffer_).subspan(size_);
}

KeyScan::Result KeyScan::Take(std::size_t count) {
  size_ += count;
  const char* b = buffer_.data();
  // The text ends at a Ctrl-Z that starts a line; the date cannot run over a line's end, so a
  // date found before that place lies wholly before it.
  std::size_t end = size_;
  while (ends_ < size_) {
    const void* z = std::memchr(b + ends_, kCtrlZ, size_ - ends_);
    if (!z) {
      ends_ = size_;
      break;
    }
    const auto place = static_cast<std::size_t>(static_cast<const char*>(z) - b);
    ends_ = place + 1;
    if (LineStart(b, place)) {
      end = place;
      break;
    }
  }
  // Places from_ to last can start the date; a date cut by the block's end is tried next time.
  const std::size_t n = date_.size();
  const std::size_t last = std::min(end, size_ >= n ? size_ - n + 1 : 0);
  if (FindDate(b, from_, last, date_)) return Result::kFound;
  if (end < size_ || count == 0) return Result::kTextEnd;

  // The last bytes go to the front, with the three before the first place not yet tried.
  const std::size_t keep = std::max(from_, last) - kBefore;
  std::memmove(buffer_.data(), b + keep, size_ - keep);
  size_ -= keep;
  from_ = std::max(from_, last) - keep;
  ends_ -= keep;
  return Result::kGoOn;
}

}  // namespace calendar
