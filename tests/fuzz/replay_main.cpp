// SPDX-License-Identifier: MIT
// Runs a fuzz target without libFuzzer: every seed, then a fixed number of pseudo-random
// mutations of them, so the readers get a share of hostile input in every test run. Built with
// clang and TAVO_FUZZ=ON, the same targets link against libFuzzer instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::string> FuzzSeeds();

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 2000;
  std::vector<std::string> seeds = FuzzSeeds();
  seeds.emplace_back();
  for (const std::string& s : seeds)
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  std::mt19937 random(12345);
  for (int i = 0; i < rounds; ++i) {
    std::string input = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
      switch (random() % 3) {
        case 0:
          input.insert(at, 1, static_cast<char>(random() % 256));
          break;
        case 1:
          if (at < input.size()) input.erase(at, 1);
          break;
        default:
          if (at < input.size()) input[at] = static_cast<char>(random() % 256);
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::printf("%zu seeds, %d mutations\n", seeds.size(), rounds);
  return 0;
}
