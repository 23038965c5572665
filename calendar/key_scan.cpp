// SPDX-License-Identifier: MIT
// The dates' search over whole blocks: a vector filter on the dashes of a date text, and a look
// at the line ends before a place that passes it.
#include "calendar/key_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "calendar/dates.h"
#include "calendar/note_format.h"

namespace calendar {
namespace {

constexpr char kCr = '\r', kLf = '\n', kCtrlZ = '\x1A';
constexpr std::size_t kBlock = 256 * 1024;  // stays in the processor's cache while it is scanned
// A place is tried once the bytes up to the date's end are in, and needs three bytes before it
// (two for its own line start, one more for the line starting just before it).
constexpr std::size_t kBefore = 3;

using Lanes = std::uint8_t __attribute__((vector_size(16)));
using LaneMask = std::int8_t __attribute__((vector_size(16)));  // what comparing Lanes gives

bool LineStart(const char* b, std::size_t p) {
  return (b[p - 1] == kCr && b[p] != kLf) || (b[p - 1] == kLf && b[p - 2] == kCr);
}

// Bit i for each lane i of `hit` that is all ones (a lane is all ones or all zeros).
unsigned LaneBits(LaneMask hit) {
#ifdef __SSE2__
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(hit)));
#else
  static_assert(std::endian::native == std::endian::little);  // lane 0 is the low byte
  std::uint64_t words[2];
  std::memcpy(words, &hit, sizeof words);
  if ((words[0] | words[1]) == 0) return 0;  // most blocks of 16
  // The low bit of each byte, gathered into the top byte by one multiplication.
  const auto bits = [](std::uint64_t w) {
    return static_cast<unsigned>(((w & 0x0101010101010101) * 0x0102040810204080) >> 56);
  };
  return bits(words[0]) | bits(words[1]) << 8;
#endif
}

// The dates at a line's start, or one character after it, at the places from `p` to `last`
// (each date's bytes all there); buffer place i is the file's place `dropped` + i - kBefore.
void FindDates(const char* b, std::size_t p, std::size_t last, std::uint64_t dropped,
               DateIndex& found) {
  const auto try_at = [&](std::size_t place) {
    const bool after_one = LineStart(b, place - 1);
    if (!after_one && !LineStart(b, place)) return;
    const auto d = ParseDateText(std::string_view(b + place, kDateTextLength));
    if (!d) return;
    if (after_one && b[place - 1] == kHeaderMark)
      found.AddHeaderLike(*d, dropped + (place - 1) - kBefore);
    else
      found.AddNearLineStart(*d);
  };
  // A place passes the filter when the two dashes of "MM-DD-YYYY" stand where they should.
  const auto dash = [&](std::size_t place, std::size_t at) {
    Lanes v;
    std::memcpy(&v, b + place + at, sizeof v);
    return v == static_cast<std::uint8_t>('-');
  };
  // Four lanes' worth at a time: most of a file has no dashes to test, and one branch a step
  // then passes 64 places.
  constexpr std::size_t kStep = 4 * sizeof(Lanes);
  const auto hits = [&](std::size_t place) { return LaneBits(dash(place, 2) & dash(place, 5)); };
  for (; p + kStep <= last; p += kStep) {
    const std::uint64_t m = hits(p) | std::uint64_t{hits(p + 16)} << 16 |
                            std::uint64_t{hits(p + 32)} << 32 | std::uint64_t{hits(p + 48)} << 48;
    for (std::uint64_t bits = m; bits != 0; bits &= bits - 1)
      try_at(p + static_cast<std::size_t>(std::countr_zero(bits)));
  }
  for (; p + sizeof(Lanes) <= last; p += sizeof(Lanes))
    for (unsigned m = LaneBits(dash(p, 2) & dash(p, 5)); m != 0; m &= m - 1)
      try_at(p + static_cast<std::size_t>(std::countr_zero(m)));
  for (; p < last; ++p) try_at(p);
}

}  // namespace

KeyScan::KeyScan(DateIndex& found)
    : found_(found), buffer_(kBefore + kBlock), size_(kBefore), from_(kBefore), ends_(kBefore) {
  // The file's first byte starts a line, as if a line had ended just before it.
  buffer_[0] = '\0';
  buffer_[1] = kCr;
  buffer_[2] = kLf;
}

std::span<char> KeyScan::Space() {
  return std::span<char>(buffer_).subspan(size_);
}

bool KeyScan::Take(std::size_t count) {
  size_ += count;
  const char* b = buffer_.data();
  // The text ends at a Ctrl-Z that starts a line; a date cannot run over a line's end, so a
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
  // Places from_ to last can start a date; a date cut by the block's end is tried next time.
  const std::size_t n = kDateTextLength;
  const std::size_t last = std::min(end, size_ >= n ? size_ - n + 1 : 0);
  FindDates(b, from_, last, dropped_, found_);
  if (end < size_ || count == 0) return false;

  // The last bytes go to the front, with the three before the first place not yet tried.
  const std::size_t keep = std::max(from_, last) - kBefore;
  std::memmove(buffer_.data(), b + keep, size_ - keep);
  dropped_ += keep;
  size_ -= keep;
  from_ = std::max(from_, last) - keep;
  ends_ -= keep;
  return true;
}

}  // namespace calendar
