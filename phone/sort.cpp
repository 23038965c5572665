// Sorting DIALER.DAT on one field, without regard to case; equal keys keep their order.
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "kit/console/numbers.h"
#include "kit/console/screen.h"
#include "kit/console/text.h"
#include "phone/matching.h"
#include "phone/program.h"

namespace phone {
namespace {

constexpr std::array<std::string_view, 7> kSortMenu{
    " Name    ", " Address ", " City    ", " State   ", " Zip     ", " Phone   ", " Quit    "};
constexpr int kQuitChoice = 7;

// The passes an exchange sort of neighbours needs to reach `rank` (each element's place in the
// sorted order): every pass moves each element with a greater one before it one place forward,
// so it takes as many passes as the largest such count, and one more that exchanges nothing.
long ExchangePasses(const std::vector<std::size_t>& rank) {
  std::vector<long> tree(rank.size() + 1, 0);  // counts of ranks seen, as a Fenwick tree
  long most = 0;
  for (std::size_t i = 0; i < rank.size(); ++i) {
    long not_greater = 0;
    for (std::size_t p = rank[i] + 1; p > 0; p -= p & (~p + 1)) not_greater += tree[p];
    most = std::max(most, static_cast<long>(i) - not_greater);
    for (std::size_t p = rank[i] + 1; p < tree.size(); p += p & (~p + 1)) ++tree[p];
  }
  return most + 1;
}

}  // namespace

void PhoneBook::SortDirectory() {
  kit::FileTable& files = k_.Files();
  int choice = static_cast<int>(kSortMenu.size());
  PopupMenu(kSortMenu, "", choice, 5, 27);
  if (choice == kQuitChoice || choice == 0) {
    files.CloseAll();
    return;
  }
  const Field field = static_cast<Field>(choice);
  Slot(kBottomBox);
  DrawBox(23, 1, 25, 80);
  constexpr int kFile = 1;
  files.Open(kFile, kDirectoryName, kit::FileMode::kRandom, PhoneEntry::kSize);
  Slot(kWarning);
  Say(21, 20, "Sorting Database... Please Wait !!");
  const long n = RecordCount(kFile, PhoneEntry::kSize);
  Plain();
  Say(24, 10, "Number To Sort: ");
  Slot(kTitle);
  kit::PutText(k_, kit::NumberText(static_cast<double>(n)));
  const auto show_pass = [&](long pass) {
    Plain();
    Say(24, 45, "Number Sorted: ");
    Slot(kTitle);
    kit::PutText(k_, kit::NumberText(static_cast<double>(pass)));
  };
  if (n < 2) {
    show_pass(1);
    files.CloseAll();
    return;
  }

  // The whole directory in one read and, sorted, in one write to a new file renamed over it.
  files.Close(kFile);
  const int whole = static_cast<int>(n * static_cast<long>(PhoneEntry::kSize));
  files.Open(kFile, kDirectoryName, kit::FileMode::kRandom, whole);
  const std::string bytes = files.ReadRecord(kFile, 1);
  files.Close(kFile);
  std::vector<std::string> keys(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const PhoneEntry e =
        PhoneEntry::Parse(std::string_view(bytes).substr(i * PhoneEntry::kSize, PhoneEntry::kSize));
    keys[i] = kit::UpperAscii(e.FieldText(field));
  }
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<std::size_t> rank(order.size());
  for (std::size_t place = 0; place < order.size(); ++place) rank[order[place]] = place;

  const long passes = ExchangePasses(rank);
  for (long pass = 1; pass <= passes; ++pass) show_pass(pass);
  if (passes == 1) return;  // already in order: nothing to write

  std::string sorted;
  sorted.reserve(bytes.size());
  for (std::size_t i : order) sorted.append(bytes, i * PhoneEntry::kSize, PhoneEntry::kSize);
  CreateEmpty(kWorkName);
  files.Open(kFile, kWorkName, kit::FileMode::kRandom, whole);
  files.WriteRecord(kFile, 1, sorted);
  files.CloseAll();
  files.Replace(kWorkName, kDirectoryName);
}

}  // namespace phone
