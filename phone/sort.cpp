// SPDX-License-Identifier: MIT
// Sorting DIALER.DAT on one field, without regard to case; equal keys keep their order.
#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "kit/draw/draw.h"
#include "phone/matching.h"
#include "phone/program.h"

namespace phone {
namespace {

constexpr std::array<std::string_view, 7> kSortMenu{
    " Name    ", " Address ", " City    ", " State   ", " Zip     ", " Phone   ", " Quit    "};
constexpr int kQuitChoice = 7;

// Sorted records go out this many at a time.
constexpr std::size_t kWriteBlock = 1024;

// The passes an exchange sort of neighbours needs to reach `rank` (each element's place in the
// sorted order): every pass moves each element with a greater one before it one place forward,
// so it takes as many passes as the largest such count, and one more that exchanges nothing.
long ExchangePasses(const std::vector<std::uint32_t>& rank) {
  std::vector<std::uint32_t> tree(rank.size() + 1, 0);  // counts of ranks seen, a Fenwick tree
  long most = 0;
  for (std::size_t i = 0; i < rank.size(); ++i) {
    long not_greater = 0;
    for (std::size_t p = rank[i] + 1; p > 0; p -= p & (~p + 1)) not_greater += tree[p];
    most = std::max(most, static_cast<long>(i) - not_greater);
    for (std::size_t p = rank[i] + 1; p < tree.size(); p += p & (~p + 1)) ++tree[p];
  }
  return most + 1;
}

// Eight bytes of a key as one number that orders as the bytes do by code page 437 value, with
// the letters a to z taken as upper case.
std::uint64_t UpperWord(const char* bytes) {
  std::uint64_t x;
  std::memcpy(&x, bytes, sizeof x);
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const std::uint64_t low = x & ~kHigh;                     // no carry between bytes below
  const std::uint64_t from_a = low + kOnes * (0x80 - 'a');  // high bit: at least 'a'
  const std::uint64_t past_z = low + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~past_z & ~x & kHigh;  // bytes above 127 stay
  x -= lower >> 2;                                            // 'a' - 'A' is 0x20
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  return x;
}

// A record's key taken out of the directory, so that the sort compares small packed values
// instead of reaching into the records: the field as numbers (zero bytes fill up the last one,
// the same for every key), then the record's place, so that equal fields keep their order.
struct SortKey {
  std::array<std::uint64_t, 3> words;
  std::uint32_t place;
  auto operator<=>(const SortKey&) const = default;
};
static_assert(sizeof(SortKey::words) >= 20, "the widest field");

// The records' places in sorted order.
std::vector<std::uint32_t> SortedOrder(std::string_view bytes, std::size_t count, FieldSpan key) {
  std::vector<SortKey> keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    char field[sizeof(SortKey::words)] = {};
    std::memcpy(field, bytes.data() + i * PhoneEntry::kSize + key.offset, key.width);
    for (std::size_t w = 0; w < keys[i].words.size(); ++w)
      keys[i].words[w] = UpperWord(field + 8 * w);
    keys[i].place = static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].place;
  return order;
}

}  // namespace

void PhoneBook::SortDirectory() {
  kit::FileTable& files = k_.Files();
  const int choice = PopupMenu(kSortMenu, "", 5, 27);
  if (choice == kQuitChoice || choice == 0) {
    files.CloseAll();
    return;
  }
  const Field field = static_cast<Field>(choice);
  Slot(kBottomBox);
  kit::DrawBox(k_, 23, 1, 25, 80, kit::BoxLines::kDouble);
  constexpr int kFile = 1;
  files.Open(kFile, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  Slot(kWarning);
  kit::Say(k_, 21, 20, "Sorting Database... Please Wait !!");
  const long n = RecordCount(kFile, PhoneEntry::kSize);
  Plain();
  kit::Say(k_, 24, 10, "Number To Sort: ");
  Slot(kTitle);
  kit::PutText(k_, kit::NumberText(static_cast<double>(n)));
  const auto show_pass = [&](long pass) {
    Plain();
    kit::Say(k_, 24, 45, "Number Sorted: ");
    Slot(kTitle);
    kit::PutText(k_, kit::NumberText(static_cast<double>(pass)));
  };
  if (n < 2) {
    show_pass(1);
    files.CloseAll();
    return;
  }

  // The whole directory in one read (64-bit sizes: no record length of n * 73); the keys are
  // sorted apart from it, and the records go out in sorted order a block at a time, in one
  // replace of the file.
  files.Close(kFile);
  const auto count = static_cast<std::size_t>(n);
  std::string bytes = files.ReadWholeFile(kDirectoryName);
  bytes.resize(count * PhoneEntry::kSize, '\0');  // a cut-off last record reads as zero bytes
  const auto record = [&](std::size_t i) {
    return std::string_view(bytes).substr(i * PhoneEntry::kSize, PhoneEntry::kSize);
  };
  const std::vector<std::uint32_t> order = SortedOrder(bytes, count, SpanOf(field));
  std::vector<std::uint32_t> rank(count);
  for (std::size_t place = 0; place < count; ++place)
    rank[order[place]] = static_cast<std::uint32_t>(place);

  // Every pass is counted, but drawn only when the terminal would show it; the last one stays.
  const long passes = ExchangePasses(rank);
  for (long pass = 1; pass < passes; ++pass)
    if (kit::FrameDue(k_)) show_pass(pass);
  show_pass(passes);
  if (passes == 1) return;  // already in order: nothing to write

  std::string block;
  block.reserve(kWriteBlock * PhoneEntry::kSize);
  std::size_t next = 0;
  const kit::HistoryOperation sorting(files, "sort");
  files.WriteWholeFileInBlocks(
      kDirectoryName,
      [&]() -> std::string_view {
        block.clear();
        for (const std::size_t end = std::min(count, next + kWriteBlock); next < end; ++next)
          block.append(record(order[next]));
        return block;
      },
      kWorkName);
}

}  // namespace phone
