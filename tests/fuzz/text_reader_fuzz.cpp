// SPDX-License-Identifier: MIT
// The text-file readers (ReadItem, ReadWholeLine, EndOfFile) on arbitrary bytes: they must
// neither crash nor loop, and must consume the whole file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "kit/context/context.h"
#include "tests/support/temp_dir.h"

std::vector<std::string> FuzzSeeds() {
  return {"MENU\r\n1\r\nB&W\r\n0\r\n", "\"quoted, item\" , next\r\n\r\nlast", "a,b,c\r\n\x1a",
          "1\r\n1200\r\nATDT,,\r\n\r\nATZ\r\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavo_test::TempDir scratch;  // the current directory for every run
  std::ofstream("IN.TXT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  host::Headless frontend;
  pc::Machine machine(frontend);
  for (int mode = 0; mode < 2; ++mode) {
    kit::Context k(machine, "");
    k.SetErrorPolicy(kit::ErrorPolicy::kBeepAndGoOn);
    kit::FileTable& files = k.Files();
    files.Open(1, "IN.TXT", kit::FileMode::kInput);
    std::size_t steps = 0;
    while (!files.EndOfFile(1)) {
      if (mode == 0)
        files.ReadItem(1);
      else
        files.ReadWholeLine(1);
      if (++steps > size + 1) std::abort();  // every read must consume something
    }
    files.Close(1);
  }
  return 0;
}
