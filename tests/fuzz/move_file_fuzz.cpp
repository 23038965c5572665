// SPDX-License-Identifier: MIT
// A move file of arbitrary bytes found at start: the data file is left as it was, or holds the
// move file's bytes at its place and has its final length; either way the move file is gone.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/files/little_endian.h"
#include "kit/files/move_file.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kData = "aaabbbcccddd";

// The move file WriteMoveFile makes for `move` over kData.
std::string MoveFileOf(const kit::PlannedMove& move) {
  tavo_test::WriteFile("X.DAT", kData);
  const int fd = ::open("X.DAT", O_RDWR);
  std::vector<char> block(4);
  (void)kit::WriteMoveFile("X.DAT", fd, move, block);
  ::close(fd);
  const std::string bytes = tavo_test::ReadFile(kit::MovePath("X.DAT"));
  std::filesystem::remove(kit::MovePath("X.DAT"));
  return bytes;
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  const tavo_test::TempDir scratch;
  const std::string deleting = MoveFileOf({3, 9, {}, 6, 12});
  return {deleting, MoveFileOf({3, 15, "new", 3, 12}), deleting.substr(0, deleting.size() - 1),
          "TVM1", std::string(32, '\0')};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;
  static const bool store = std::filesystem::create_directory(".history");
  (void)store;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool has_header = size >= 32;
  const auto place = has_header ? kit::GetLittleEndian<std::uint64_t>(bytes, 4) : 0;
  const auto final_length = has_header ? kit::GetLittleEndian<std::uint64_t>(bytes, 12) : 0;
  if (final_length > (1 << 20)) return 0;  // a file too large to read back here
  tavo_test::WriteFile("X.DAT", kData);
  tavo_test::WriteFile(kit::MovePath("X.DAT"), bytes);
  if (kit::FinishMove("X.DAT")) std::abort();
  if (std::filesystem::exists(kit::MovePath("X.DAT"))) std::abort();
  const std::string now = tavo_test::ReadFile("X.DAT");
  if (now == kData) return 0;  // torn, or a move that changes nothing
  if (!has_header) std::abort();
  std::string applied = kData;
  applied.resize(static_cast<std::size_t>(place), '\0');
  applied += bytes.substr(20, size - 32);
  applied.resize(static_cast<std::size_t>(final_length), '\0');
  if (now != applied) std::abort();
  return 0;
}
